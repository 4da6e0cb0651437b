// The rows of the autoreplacement list dialog's grid: source, replacement and usage count,
// kept in the store's listing order.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

class AutoReplaceListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        QString source;
        QString replacement;
        int count = 0;
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void SetRows(std::vector<Row> rows);
    void InsertRow(int at, const Row& row);
    void RemoveRow(int at);
    void SetRow(int at, const Row& row);
    const Row& RowAt(int at) const { return m_rows[at]; }
    QString Source(int at) const { return m_rows[at].source; }

private:
    std::vector<Row> m_rows;
};
