// Drawing and navigating the character grid.
#include "TCharMapGrid.h"

#include "UnicodeBlocks.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

// Draws a table of code points straight onto the viewport: there are no cell objects, and each
// position is computed from kFirst, the column count, the cell size and the scroll bar's value,
// which counts rows, not pixels. CellRect and charAt are the two directions of that mapping, and
// paintEvent repeats it. Mouse and keyboard selection go through SetCurrent, which clamps,
// scrolls, repaints and emits currentChanged. The hovered character is kept apart in m_hover,
// where 0 means none.
TCharMapGrid::TCharMapGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("JvCharMap1"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    m_font = font();
    m_font.setPixelSize(16);
    updateScrollBar();
}

QSize TCharMapGrid::sizeHint() const {
    return {m_columns * m_cell + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
            12 * m_cell + 2 * frameWidth()};
}

int TCharMapGrid::rowCount() const {
    // The index of the last row plus one: (0xFFFFF - 0x20) / 20 is 52427, so there are 52428 rows.
    return static_cast<int>((kLast - kFirst) / m_columns) + 1;
}

void TCharMapGrid::updateScrollBar() {
    // Whole rows, and at least one, so that the page step stays positive in a very low viewport. A
    // height of 312 shows 12 rows.
    const int visible = std::max(1, viewport()->height() / m_cell);
    verticalScrollBar()->setRange(0, std::max(0, rowCount() - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
}

void TCharMapGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

int TCharMapGrid::TopRow() const {
    return verticalScrollBar()->value();
}

void TCharMapGrid::SetCharFont(const QFont& font) {
    m_font = font;
    m_font.setPixelSize(16);
    viewport()->update();
}

QRect TCharMapGrid::CellRect(char32_t c) const {
    const int index = static_cast<int>(c - kFirst);
    // c must not lie below kFirst. "A" has index 33, so row 1 and column 13; with the top row at 0
    // its cell starts at (338, 26). A row scrolled off the top gives a negative y.
    const int row = index / m_columns - TopRow();
    const int column = index % m_columns;
    return {column * m_cell, row * m_cell, m_cell, m_cell};
}

char32_t TCharMapGrid::charAt(const QPoint& pos) const {
    const int column = pos.x() / m_cell;
    const int row = pos.y() / m_cell + TopRow();
    // The pixels are tested for their sign because division rounds toward zero: x = -5 would give
    // column 0.
    if (pos.x() < 0 || pos.y() < 0 || column >= m_columns)
        return 0;
    const char32_t c = kFirst + static_cast<char32_t>(row * m_columns + column);
    // The last row is not full, so a position in it can lie past kLast. 0 is free to mean "no
    // character" because the grid starts at 0x20.
    return c <= kLast ? c : 0;
}

void TCharMapGrid::ScrollToCell(int row, int column) {
    Q_UNUSED(column);
    verticalScrollBar()->setValue(row);
}

void TCharMapGrid::ensureVisible(char32_t c) {
    const int row = static_cast<int>(c - kFirst) / m_columns;
    const int visible = std::max(1, viewport()->height() / m_cell);
    // Scrolls no further than needed. With 12 visible rows and the top at 0, going to row 12 sets
    // the value to 1, which makes it the last whole row.
    if (row < TopRow())
        verticalScrollBar()->setValue(row);
    else if (row >= TopRow() + visible)
        verticalScrollBar()->setValue(row - visible + 1);
}

void TCharMapGrid::SetCurrent(char32_t c) {
    c = std::clamp(c, kFirst, kLast);
    // Choosing the current character again neither scrolls nor emits a signal.
    if (c == m_current)
        return;
    m_current = c;
    ensureVisible(c);
    viewport()->update();
    emit currentChanged(c);
}

void TCharMapGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.fillRect(event->rect(), pal.color(QPalette::Base));
    painter.setFont(m_font);
    // One row more than fits whole, for the part of a row at the bottom edge.
    const int rows = viewport()->height() / m_cell + 1;
    for (int r = 0; r < rows; ++r) {
        for (int col = 0; col < m_columns; ++col) {
            const char32_t c = kFirst + static_cast<char32_t>((TopRow() + r) * m_columns + col);
            if (c > kLast)
                break;
            const QRect cell(col * m_cell, r * m_cell, m_cell, m_cell);
            const bool assigned =
                UnicodeBlocks::IsInsertable(c) && QChar::category(c) != QChar::Other_NotAssigned;
            if (!assigned)
                painter.fillRect(cell, pal.color(QPalette::AlternateBase));
            // Painted after the unassigned shade, so that the current cell stands out even when it
            // holds no character.
            if (c == m_current)
                painter.fillRect(cell, pal.color(QPalette::Highlight));
            painter.setPen(pal.color(QPalette::Mid));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            if (!assigned)
                continue;
            painter.setPen(c == m_current ? pal.color(QPalette::HighlightedText)
                                          : pal.color(QPalette::Text));
            // Combining marks stand on a dotted circle, as character tables show them.
            QString text = QString::fromUcs4(&c, 1);
            if (QChar::isMark(c))
                text.prepend(QChar(0x25CC));
            painter.drawText(cell, Qt::AlignCenter, text);
        }
    }
}

void TCharMapGrid::mousePressEvent(QMouseEvent* event) {
    if (const char32_t c = charAt(event->position().toPoint()))
        SetCurrent(c);
}

void TCharMapGrid::mouseMoveEvent(QMouseEvent* event) {
    const char32_t c = charAt(event->position().toPoint());
    if (c != m_hover) {
        m_hover = c;
        emit hovered(c);
    }
}

void TCharMapGrid::leaveEvent(QEvent* event) {
    QAbstractScrollArea::leaveEvent(event);
    if (m_hover != 0) {
        m_hover = 0;
        emit hovered(0);
    }
}

void TCharMapGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (const char32_t c = charAt(event->position().toPoint())) {
        SetCurrent(c);
        emit activated(c);
    }
}

void TCharMapGrid::keyPressEvent(QKeyEvent* event) {
    const int page = std::max(1, viewport()->height() / m_cell) * m_columns;
    // Signed and wide, so that steps before the first character can be clamped below: Page Up from
    // 0x20 with 12 visible rows gives 32 - 240 = -208, which ends at kFirst.
    long long next = m_current;
    switch (event->key()) {
        case Qt::Key_Left:
            --next;
            break;
        case Qt::Key_Right:
            ++next;
            break;
        case Qt::Key_Up:
            next -= m_columns;
            break;
        case Qt::Key_Down:
            next += m_columns;
            break;
        case Qt::Key_PageUp:
            next -= page;
            break;
        case Qt::Key_PageDown:
            next += page;
            break;
        case Qt::Key_Home:
            next = kFirst;
            break;
        case Qt::Key_End:
            next = kLast;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit activated(m_current);
            return;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    SetCurrent(static_cast<char32_t>(std::clamp<long long>(next, kFirst, kLast)));
}
