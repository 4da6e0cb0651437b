// The ruler above the editor (`EditorRuler`): the scale in the user's unit, the caret
// paragraph's first-line, hanging, left and right indent markers and its tab stops, at the
// editor's zoom and scroll position. Dragging a marker changes the paragraphs the selection
// touches; a click on the scale adds a tab stop of the kind chosen in the box at the left;
// dragging a tab stop off the ruler removes it; a right click on one changes its kind.
// While a marker is dragged, a dotted guide line runs down the text.
#pragma once

#include "RulerGeometry.h"

#include <QWidget>

class QMenu;
class TPellRichEdit;

class TPellRichEditRuler : public QWidget {
    Q_OBJECT
public:
    explicit TPellRichEditRuler(QWidget* parent = nullptr);

    TPellRichEdit* RichEdit() const { return m_editor; }
    // Serves the editor: follows its caret, zoom and scroll from now on.
    void SetRichEdit(TPellRichEdit* editor);

    TMeasurementUnit UnitsDisplay() const { return m_unit; }
    void SetUnitsDisplay(TMeasurementUnit unit);

    // The kind of tab stop a click on the scale adds.
    TTabAlignment NewTabAlignment() const { return m_newTab; }
    void SetNewTabAlignment(TTabAlignment alignment);

    // Reads the caret's paragraph into the ruler.
    void UpdateRulerIndents();
    const RulerParagraph& Paragraph() const { return m_paragraph; }
    // The geometry as drawn now (for tests: where the markers are).
    RulerGeometry Geometry() const;

    QSize sizeHint() const override;

signals:
    // The user changed the paragraph on the ruler.
    void paragraphChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void apply(const RulerParagraph& before, const RulerParagraph& after);
    void showGuide(double x);
    void hideGuide();
    QRect tabKindBox() const;
    QString markerHint(const RulerHit& hit) const;
    static QString tabKindHint(TTabAlignment alignment);

    TPellRichEdit* m_editor = nullptr;
    TMeasurementUnit m_unit = mtCentimeters;
    TTabAlignment m_newTab = taLeft;
    RulerParagraph m_paragraph;
    // While dragging: the marker, the paragraph as it was, and as it would be.
    RulerHit m_drag;
    RulerParagraph m_dragStart;
    bool m_dragging = false;
    QWidget* m_guide = nullptr;
};
