// Grid rows of the autoreplacement list dialog.
#include "AutoReplaceListModel.h"

// Hands a flat vector of rows to the view and announces each change to it. Row numbers passed to
// the changing methods are not checked, so the caller keeps them in range. The begin and end calls
// must enclose the change to the vector, or the view's indexes go stale.
int AutoReplaceListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AutoReplaceListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant AutoReplaceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size())) {
        return {};
    }
    const Row& row = m_rows[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
            case 0:
                return row.source;
            case 1:
                return row.replacement;
            default:
                return row.count;
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == 2) {
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

void AutoReplaceListModel::SetRows(std::vector<Row> rows) {
    // A reset clears the view's current row, so FillGrid has to choose one again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void AutoReplaceListModel::InsertRow(int at, const Row& row) {
    // Here at may equal the row count, which appends.
    beginInsertRows({}, at, at);
    m_rows.insert(m_rows.begin() + at, row);
    endInsertRows();
}

void AutoReplaceListModel::RemoveRow(int at) {
    beginRemoveRows({}, at, at);
    m_rows.erase(m_rows.begin() + at);
    endRemoveRows();
}

void AutoReplaceListModel::SetRow(int at, const Row& row) {
    m_rows[at] = row;
    emit dataChanged(index(at, 0), index(at, 2));
}
