// The special characters window's grid: every character from U+0020 to U+FFFFF in rows of a
// fixed number of columns, drawn in the chosen font. Scrolls, follows the keyboard, and
// reports the character under the mouse, the chosen one and the one double-clicked.
#pragma once

#include <QAbstractScrollArea>

class TCharMapGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr char32_t kFirst = 0x20;
    static constexpr char32_t kLast = 0xFFFFF;

    explicit TCharMapGrid(QWidget* parent = nullptr);

    int Columns() const { return m_columns; }
    char32_t Current() const { return m_current; }
    void SetCurrent(char32_t c);
    // Scrolls so that the row and column are the first shown (the block box's jump).
    void ScrollToCell(int row, int column);
    int TopRow() const;
    void SetCharFont(const QFont& font);
    QFont CharFont() const { return m_font; }
    // The cell's rectangle in the viewport, for tests.
    QRect CellRect(char32_t c) const;

    QSize sizeHint() const override;

signals:
    void currentChanged(char32_t c);
    void hovered(char32_t c);  // 0 when the mouse leaves the grid
    void activated(char32_t c);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    char32_t charAt(const QPoint& pos) const;
    int rowCount() const;
    void updateScrollBar();
    void ensureVisible(char32_t c);

    int m_columns = 20;
    int m_cell = 26;
    char32_t m_current = 0x41;
    char32_t m_hover = 0;
    QFont m_font;
};
