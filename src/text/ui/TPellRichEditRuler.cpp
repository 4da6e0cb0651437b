// The editor ruler: drawing, dragging and the tab stop menu.
#include "TPellRichEditRuler.h"

#include "MeasurementUnits.h"
#include "RtfFormat.h"
#include "TPellRichEdit.h"
#include "TextFormatting.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

#include <cmath>

namespace {

// In pixels. It is both the fixed height and the height in the size hint, so the layout gets the
// same answer from either.
constexpr int kHeight = 25;
// The box that chooses the kind of new tab stops, in the editor's left inset.
constexpr int kBoxSize = 11;

// The dotted line down the text while a marker is dragged.
class GuideLine : public QWidget {
public:
    // The line lies on top of the editor's viewport, so it lets mouse events through to the text
    // below. Its parent owns it; showGuide() places it and sets its height.
    explicit GuideLine(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawLine(0, 0, 0, height());
    }
};

// `x` is the stop's position and `y` the top of the mark. The stem stands on `x` and the foot runs
// to the side where the text will lie: at x 100, y 10 a left stop has its foot from 100 to 104 at
// y 15, a right stop from 96 to 100. Pen and brush are the caller's.
void drawTabMark(QPainter& painter, double x, double y, TTabAlignment alignment) {
    // Small L-shaped marks, as word processors draw them.
    const double h = 5;
    const double w = 4;
    switch (alignment) {
        case taLeft:
            painter.drawLine(QPointF(x, y), QPointF(x, y + h));
            painter.drawLine(QPointF(x, y + h), QPointF(x + w, y + h));
            break;
        case taRight:
            painter.drawLine(QPointF(x, y), QPointF(x, y + h));
            painter.drawLine(QPointF(x - w, y + h), QPointF(x, y + h));
            break;
        case taCenter:
            painter.drawLine(QPointF(x, y), QPointF(x, y + h));
            painter.drawLine(QPointF(x - w, y + h), QPointF(x + w, y + h));
            break;
        case taDecimal:
            painter.drawLine(QPointF(x, y), QPointF(x, y + h));
            painter.drawLine(QPointF(x - w, y + h), QPointF(x + w, y + h));
            painter.drawRect(QRectF(x + 2, y + 1, 1, 1));
            break;
        // A bar has no foot and reaches one pixel further at both ends, from y - 1 to y + 6, which
        // tells it from the stems of the other kinds.
        case taBar:
            painter.drawLine(QPointF(x, y - 1), QPointF(x, y + h + 1));
            break;
    }
}

}  // namespace

TPellRichEditRuler::TPellRichEditRuler(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EditorRuler"));
    setFixedHeight(kHeight);
    setMouseTracking(true);
    // Qt does not clear the background of an opaque widget, so paintEvent() has to fill the whole
    // rectangle before it draws anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
}

QSize TPellRichEditRuler::sizeHint() const {
    return {400, kHeight};
}

void TPellRichEditRuler::SetRichEdit(TPellRichEdit* editor) {
    if (m_editor)
        disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    if (!m_editor)
        return;
    // A hidden ruler ignores caret moves and text changes and keeps the paragraph it read last,
    // which saves reading the block format on each keystroke.
    const auto reread = [this] {
        if (isVisible())
            UpdateRulerIndents();
    };
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, reread);
    connect(m_editor->document(), &QTextDocument::contentsChanged, this, reread);
    // A repaint is enough here: the paragraph is held in points, and the geometry that turns
    // points into pixels is built anew for each paint.
    connect(m_editor, &TPellRichEdit::textAreaChanged, this, qOverload<>(&QWidget::update));
    // The ruler does not own the editor. The null checks in the other methods count on this
    // pointer being cleared when the editor goes.
    connect(m_editor, &QObject::destroyed, this, [this] { m_editor = nullptr; });
    // Called directly and not through `reread`, so that the first read happens even if the ruler
    // is not visible yet.
    UpdateRulerIndents();
}

// The unit affects the ticks and their labels alone; indents and tab stops stay in points, so
// nothing has to be converted.
void TPellRichEditRuler::SetUnitsDisplay(TMeasurementUnit unit) {
    m_unit = unit;
    update();
}

void TPellRichEditRuler::SetNewTabAlignment(TTabAlignment alignment) {
    m_newTab = alignment;
    update();
}

// Takes the block that holds the caret, even when the selection spans several paragraphs with
// different formats. Without an editor the last values stay.
void TPellRichEditRuler::UpdateRulerIndents() {
    if (!m_editor)
        return;
    const QTextBlockFormat format = m_editor->textCursor().blockFormat();
    RulerParagraph p;
    p.First = TextFormatting::FirstIndentPoints(format);
    p.Left = TextFormatting::LeftIndentPoints(format);
    p.Right = TextFormatting::RightIndentPoints(format);
    p.Tabs = TabStopList(RtfFormat::TabStopsOf(format)).Tabs();
    // During a drag m_paragraph is the preview, and a caret or text signal must not overwrite it.
    // mouseReleaseEvent() therefore clears m_dragging before it calls apply(), or the values read
    // back would be dropped here.
    if (!m_dragging)
        m_paragraph = p;
    update();
}

// Built from the editor's present state on each call, so painting, hit tests and dragging agree
// about where a marker is. The starting values serve a ruler without an editor.
RulerGeometry TPellRichEditRuler::Geometry() const {
    double left = 13;
    double widthPoints = 400;
    int zoom = 100;
    if (m_editor) {
        // mapTo() needs an ancestor of the viewport, so the position goes through the window,
        // which the ruler and the editor must share.
        const QPoint viewport = m_editor->viewport()->mapTo(window(), QPoint(0, 0));
        left = mapFrom(window(), viewport).x() + m_editor->TextLeft();
        // Turns pixels at 96 to the inch into points at 72 to the inch: 640 pixels are 480 points.
        // The zoom is handed over separately and is not part of this width.
        widthPoints = m_editor->TextAreaWidth() * 72.0 / 96.0;
        zoom = m_editor->Zoom();
    }
    return RulerGeometry(left, zoom, widthPoints, height());
}

// Painting, clicks and tooltips all take the box from here. At a height of 25 the top is (25 - 11)
// / 2 = 7, which leaves 7 pixels above and below.
QRect TPellRichEditRuler::tabKindBox() const {
    return {1, (height() - kBoxSize) / 2, kBoxSize, kBoxSize};
}

void TPellRichEditRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const RulerGeometry g = Geometry();
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Window));

    // The text area white, the indents' outside shaded.
    const double textLeft = g.XOfPoints(0);
    // A paragraph with no indents has its right marker at the end of the text area, so this gives
    // the band's right edge.
    const double textRight = g.RightIndentX({0, 0, 0, {}});
    const QRectF band(textLeft, 4, textRight - textLeft, height() - 8);
    painter.fillRect(band, pal.color(QPalette::Base));
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawRect(band);

    // The scale.
    painter.setPen(pal.color(QPalette::WindowText));
    const double middle = height() / 2.0;
    for (const RulerGeometry::Tick& tick : g.Ticks(m_unit)) {
        if (tick.Level == 0) {
            const QRectF label(tick.X - 15, 0, 30, height());
            painter.drawText(label, Qt::AlignCenter, tick.Label);
        } else {
            const double half = tick.Level == 1 ? 3 : 1.5;
            painter.drawLine(QPointF(tick.X, middle - half), QPointF(tick.X, middle + half));
        }
    }

    const RulerParagraph& p = m_paragraph;
    // Default tab stops: every half inch after the last stop and the left indent.
    if (m_editor) {
        // The document keeps the distance in pixels at 96 to the inch; the factor 0.75 makes
        // points of it, so 48 pixels become 36 points, half an inch.
        const double every = m_editor->document()->defaultTextOption().tabStopDistance() * 0.75;
        // This comes to the start of the first line: Left 36 with First 18 gives 54, with First
        // -18 it gives 18. A tab stop further to the right then moves the start on.
        double from = std::max(p.Left + std::min(p.First, 0), p.Left + p.First);
        for (const TTabObj& tab : p.Tabs)
            from = std::max<double>(from, tab.Position);
        painter.setPen(pal.color(QPalette::Mid));
        const double limit = g.PointsAtX(textRight);
        // Starts at the first multiple beyond `from`: with a distance of 36, a start of 30 gives
        // 36, while a start of exactly 36 gives 72. The test of `every` in the condition keeps a
        // zero or negative distance from drawing or looping.
        for (double at = (std::floor(from / every) + 1) * every; every > 0 && at < limit;
             at += every) {
            const double x = g.XOfPoints(at);
            painter.drawLine(QPointF(x, height() - 5), QPointF(x, height() - 3));
        }
    }

    // Tab stops.
    painter.setPen(QPen(pal.color(QPalette::WindowText), 1.5));
    for (const TTabObj& tab : p.Tabs)
        drawTabMark(painter, g.XOfPoints(tab.Position), height() - 11, tab.Alignment);

    // Indent markers: first line from the top, hanging triangle and left box at the bottom,
    // right indent at the bottom right.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pal.color(QPalette::WindowText));
    painter.setBrush(pal.color(QPalette::Button));
    const double hw = RulerGeometry::kMarkerHalfWidth;
    const double mh = RulerGeometry::kMarkerHeight;
    const double first = g.FirstIndentX(p);
    painter.drawPolygon(
        QPolygonF({QPointF(first - hw, 0), QPointF(first + hw, 0), QPointF(first, mh)}));
    const double left = g.LeftIndentX(p);
    const double bottom = height() - 1;
    // The triangle stands on top of the box drawn next, and the two share the left indent's x.
    // They are separate grips: HitTest() tells the hanging indent from the left indent.
    painter.drawPolygon(QPolygonF({QPointF(left - hw, bottom - mh), QPointF(left + hw, bottom - mh),
                                   QPointF(left, bottom - 2 * mh)}));
    painter.drawRect(QRectF(left - hw, bottom - mh, 2 * hw, mh));
    const double right = g.RightIndentX(p);
    painter.drawPolygon(QPolygonF(
        {QPointF(right - hw, bottom), QPointF(right + hw, bottom), QPointF(right, bottom - mh)}));

    // The kind of new tab stops.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect box = tabKindBox();
    painter.setBrush(pal.color(QPalette::Base));
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawRect(box);
    painter.setPen(QPen(pal.color(QPalette::WindowText), 1.5));
    // Left and right marks have a foot of 4 pixels on one side, so the stem is moved 2 pixels the
    // other way to center the whole mark. With the box's center at x 6, a left mark has its stem
    // at 4 and its foot ends at 8.
    drawTabMark(painter,
                box.center().x() - (m_newTab == taLeft    ? 2
                                    : m_newTab == taRight ? -2
                                                          : 0),
                box.top() + 2, m_newTab);
}

// A left press does one of three things: it switches the kind in the box, adds a tab stop on an
// empty spot of the scale, or starts dragging the marker it hit. Nothing reaches the document on a
// marker press; that waits for the release.
void TPellRichEditRuler::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_editor)
        return;
    const QPointF pos = event->position();
    if (tabKindBox().adjusted(-1, -1, 1, 1).contains(pos.toPoint())) {
        // Steps through the kinds and returns to the first after taBar. This needs the
        // TTabAlignment values to run from 0 to 4 without a gap, so a new kind means changing the
        // 5 too.
        SetNewTabAlignment(static_cast<TTabAlignment>((m_newTab + 1) % 5));
        return;
    }
    const RulerGeometry g = Geometry();
    const RulerHit hit = g.HitTest(m_paragraph, pos);
    if (hit.Marker == RulerMarker::None) {
        // A click on the scale sets a tab stop there.
        const RulerParagraph after = g.WithTabAt(m_paragraph, pos.x(), m_newTab);
        // An unchanged paragraph means that no stop was added, and then there is nothing to write
        // to the document.
        if (after != m_paragraph) {
            const RulerParagraph before = m_paragraph;
            m_paragraph = after;
            apply(before, after);
        }
        return;
    }
    m_drag = hit;
    // The untouched paragraph is kept for the whole drag: it is the base of each preview and the
    // `before` that apply() compares with at the end.
    m_dragStart = m_paragraph;
    m_dragging = true;
    showGuide(pos.x());
}

void TPellRichEditRuler::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    const RulerGeometry g = Geometry();
    // Computed from the paragraph at the press and not from the last preview, so steps do not add
    // up, and a tab stop pulled off the ruler comes back when the mouse returns.
    m_paragraph = g.Dragged(m_dragStart, m_drag, event->position().x(), event->position().y());
    // Fewer stops than at the press mean that the dragged one is gone from the preview, so there
    // is no position for the guide line to show.
    const bool off =
        m_drag.Marker == RulerMarker::Tab && m_paragraph.Tabs.size() < m_dragStart.Tabs.size();
    if (off)
        hideGuide();
    else
        showGuide(event->position().x());
    update();
}

void TPellRichEditRuler::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    const RulerGeometry g = Geometry();
    // Worked out again from the release position, which need not be that of the last move event.
    const RulerParagraph after =
        g.Dragged(m_dragStart, m_drag, event->position().x(), event->position().y());
    m_dragging = false;
    hideGuide();
    m_paragraph = after;
    apply(m_dragStart, after);
}

// Writes the difference between the two paragraphs at the editor's cursor. Callers set m_paragraph
// to `after` first; if nothing changed, there is just a repaint, with no edit and no signal.
void TPellRichEditRuler::apply(const RulerParagraph& before, const RulerParagraph& after) {
    if (!m_editor || before == after) {
        update();
        return;
    }
    QTextCursor cursor = m_editor->textCursor();
    // The edit block makes one undo step of the indents and the tab stops together.
    cursor.beginEditBlock();
    // Indents and tab stops are compared separately, so that moving a tab stop does not give the
    // caret paragraph's indents to the other selected paragraphs. A change to one indent does pass
    // all three on.
    if (before.First != after.First || before.Left != after.Left || before.Right != after.Right)
        TextFormatting::SetIndents(cursor, after.First, after.Left, after.Right);
    if (before.Tabs != after.Tabs) {
        TabStopList list;
        for (const TTabObj& tab : after.Tabs)
            list.Set(tab);
        TextFormatting::SetTabStops(cursor, list.ToTabStops());
    }
    cursor.endEditBlock();
    // Reads back what the document now holds before the signal goes out, so a listener that asks
    // for Paragraph() gets the stored values.
    UpdateRulerIndents();
    emit paragraphChanged();
}

void TPellRichEditRuler::showGuide(double x) {
    if (!m_editor)
        return;
    QWidget* viewport = m_editor->viewport();
    // Made on the first drag and then kept hidden between drags. As a child of the viewport it is
    // clipped to the text and lies above it.
    if (!m_guide)
        m_guide = new GuideLine(viewport);
    // The ruler is no ancestor of the viewport: map through the screen.
    const int at =
        viewport->mapFromGlobal(mapToGlobal(QPoint(static_cast<int>(std::lround(x)), 0))).x();
    // The height is taken anew on each call, so the line still spans the text after the editor was
    // resized.
    m_guide->setGeometry(at, 0, 1, viewport->height());
    m_guide->show();
    m_guide->raise();
}

void TPellRichEditRuler::hideGuide() {
    if (m_guide)
        m_guide->hide();
}

QString TPellRichEditRuler::tabKindHint(TTabAlignment alignment) {
    switch (alignment) {
        case taLeft:
            return tr("Left aligned tab");
        case taCenter:
            return tr("Center aligned tab");
        case taRight:
            return tr("Right aligned tab");
        case taDecimal:
            return tr("Decimal aligned tab");
        case taBar:
            return tr("Word Bar aligned tab");
    }
    return {};
}

QString TPellRichEditRuler::markerHint(const RulerHit& hit) const {
    switch (hit.Marker) {
        case RulerMarker::FirstIndent:
            return tr("First Indent");
        case RulerMarker::HangingIndent:
            return tr("Hanging Indent");
        case RulerMarker::LeftIndent:
            return tr("Left Indent");
        case RulerMarker::RightIndent:
            return tr("Right Indent");
        case RulerMarker::Tab:
            // value() gives a default tab object for an index outside the list, where operator[]
            // would fail.
            return tabKindHint(m_paragraph.Tabs.value(hit.TabIndex).Alignment);
        case RulerMarker::None:
            break;
    }
    return {};
}

// Tooltips are answered here because the text depends on the spot under the mouse; other events go
// on to QWidget.
bool TPellRichEditRuler::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = tabKindBox().contains(help->pos())
                                 ? tabKindHint(m_newTab)
                                 : markerHint(Geometry().HitTest(m_paragraph, help->pos()));
        // Hiding the tip matters when the mouse goes from a marker to an empty spot, where the old
        // text would otherwise stay for a while.
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this);
        return true;
    }
    return QWidget::event(event);
}

void TPellRichEditRuler::contextMenuEvent(QContextMenuEvent* event) {
    // The tab stop menu: the kind of the stop under the mouse.
    const RulerHit hit = Geometry().HitTest(m_paragraph, event->pos());
    if (hit.Marker != RulerMarker::Tab)
        return;
    QMenu menu(this);
    // Indexed by the TTabAlignment value in the loop below, so the order must match the enum.
    // QT_TR_NOOP only marks the texts for translation; tr() looks them up when the menu is built.
    const char* names[] = {QT_TR_NOOP("Left align"), QT_TR_NOOP("Center align"),
                           QT_TR_NOOP("Right align"), QT_TR_NOOP("Decimal align"),
                           QT_TR_NOOP("Word Bar align")};
    for (int kind = taLeft; kind <= taBar; ++kind) {
        QAction* action = menu.addAction(tr(names[kind]));
        action->setCheckable(true);
        action->setChecked(m_paragraph.Tabs[hit.TabIndex].Alignment == kind);
        action->setData(kind);
    }
    const QAction* chosen = menu.exec(event->globalPos());
    if (!chosen)
        return;
    // Choosing the kind the stop already has leaves both paragraphs equal, and apply() then writes
    // nothing.
    const RulerParagraph before = m_paragraph;
    RulerParagraph after = before;
    after.Tabs[hit.TabIndex].Alignment = static_cast<TTabAlignment>(chosen->data().toInt());
    // A bar stop carries no leader, so one left from the former kind is removed.
    if (after.Tabs[hit.TabIndex].Alignment == taBar)
        after.Tabs[hit.TabIndex].Leader = RtfFormat::tlNone;
    m_paragraph = after;
    apply(before, after);
}
