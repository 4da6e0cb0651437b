// The main window's client area: the image area and the editor area, one above the other or
// side by side, with a splitter bar between them that the user drags. The image area keeps
// its size in pixels when the window changes size (the editor takes what is left); a size
// that does not fit is shown as half the area instead, without being forgotten. The image
// pane can cover the whole area with the editor staying behind it (still focused and typing),
// and the editor pane can fill the area with the image hidden.
#pragma once

#include <QWidget>

class TPaneArea : public QWidget {
    Q_OBJECT
public:
    enum class Arrangement { AboveBelow, SideBySide };
    // The splitter's minimum size: neither pane is dragged smaller.
    static constexpr int kMinSize = 30;
    static constexpr int kSplitterThickness = 3;

    TPaneArea(QWidget* imageArea, QWidget* editorArea, QWidget* parent = nullptr);

    Arrangement GetArrangement() const { return m_arrangement; }
    void SetArrangement(Arrangement arrangement);

    // The image area's height (above/below) or width (side by side) as asked for, and as
    // shown in the area's present size.
    int ImageExtent() const { return m_extent; }
    void SetImageExtent(int extent);
    int ShownImageExtent() const;

    void SetImageMaximized(bool maximized);
    bool ImageMaximized() const { return m_imageMaximized; }
    void SetEditorMaximized(bool maximized);
    bool EditorMaximized() const { return m_editorMaximized; }

    QWidget* ImageArea() const { return m_image; }
    QWidget* EditorArea() const { return m_editor; }
    QWidget* SplitterBar() const { return m_splitter; }

signals:
    // The user dragged the splitter.
    void splitterMoved();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutPanes();
    int length() const;

    QWidget* m_image;
    QWidget* m_editor;
    QWidget* m_splitter;
    Arrangement m_arrangement = Arrangement::AboveBelow;
    int m_extent = 0;
    bool m_imageMaximized = false;
    bool m_editorMaximized = false;
    int m_dragOffset = -1;
};
