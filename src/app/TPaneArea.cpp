// The image and editor panes; see the header.
#include "TPaneArea.h"

#include <QFrame>
#include <QMouseEvent>

// Places two panes and a splitter bar by hand, without a Qt layout. The setters store one value
// each and call layoutPanes, which works out geometry and visibility from the arrangement, the
// wanted extent and the two maximised flags. Mouse events on the bar arrive through eventFilter,
// which rewrites the wanted extent during a drag; resizing only lays out again.
TPaneArea::TPaneArea(QWidget* imageArea, QWidget* editorArea, QWidget* parent)
    : QWidget(parent), m_image(imageArea), m_editor(editorArea) {
    setObjectName(QStringLiteral("MainPanel"));
    m_image->setParent(this);
    m_editor->setParent(this);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("JvSplitter1"));
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Raised);
    bar->setLineWidth(1);
    m_splitter = bar;
    m_splitter->installEventFilter(this);
    // Comes last because it sets the splitter's cursor and lays out all three widgets.
    SetArrangement(Arrangement::AboveBelow);
}

void TPaneArea::SetArrangement(Arrangement arrangement) {
    m_arrangement = arrangement;
    m_splitter->setCursor(arrangement == Arrangement::AboveBelow ? Qt::SplitVCursor
                                                                 : Qt::SplitHCursor);
    layoutPanes();
}

void TPaneArea::SetImageExtent(int extent) {
    m_extent = extent;
    layoutPanes();
}

int TPaneArea::length() const {
    return m_arrangement == Arrangement::AboveBelow ? height() : width();
}

// With an extent of 300, a height of 400 shows 300, since 300 + 3 + 30 fits. A height of 320 does
// not fit, so 160 + 3 = 163 is shown while m_extent stays 300. The initial extent of 0 also gives
// half.
int TPaneArea::ShownImageExtent() const {
    const int total = length();
    int shown = m_extent;
    if (m_extent < kMinSize || total < m_extent + kSplitterThickness + kMinSize) {
        // A stored size that does not fit: half the area (above/below with the splitter).
        shown = total / 2;
        if (m_arrangement == Arrangement::AboveBelow)
            shown += kSplitterThickness;
    }
    // The inner max keeps the upper bound from going below 0, which std::clamp requires, when the
    // area is thinner than the splitter.
    return std::clamp(shown, 0, std::max(0, total - kSplitterThickness));
}

void TPaneArea::SetImageMaximized(bool maximized) {
    m_imageMaximized = maximized;
    layoutPanes();
}

void TPaneArea::SetEditorMaximized(bool maximized) {
    m_editorMaximized = maximized;
    layoutPanes();
}

void TPaneArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanes();
}

void TPaneArea::layoutPanes() {
    const int w = width();
    const int h = height();
    const int t = kSplitterThickness;
    const int e = ShownImageExtent();
    const bool aboveBelow = m_arrangement == Arrangement::AboveBelow;
    // This flag wins over m_imageMaximized. The other two widgets keep their old geometry because
    // they are hidden below.
    if (m_editorMaximized) {
        m_editor->setGeometry(rect());
    } else if (aboveBelow) {
        m_image->setGeometry(0, 0, w, e);
        m_splitter->setGeometry(0, e, w, t);
        m_editor->setGeometry(0, e + t, w, std::max(0, h - e - t));
    } else {
        m_image->setGeometry(0, 0, e, h);
        m_splitter->setGeometry(e, 0, t, h);
        m_editor->setGeometry(e + t, 0, std::max(0, w - e - t), h);
    }
    // The maximised image covers the editor, which stays where it was, behind it.
    if (m_imageMaximized && !m_editorMaximized) {
        m_image->setGeometry(rect());
        // Needed because the editor was parented later and so lies above the image where they
        // overlap.
        m_image->raise();
    }
    m_image->setVisible(!m_editorMaximized);
    m_splitter->setVisible(!m_editorMaximized && !m_imageMaximized);
}

bool TPaneArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_splitter)
        return QWidget::eventFilter(watched, event);
    const bool aboveBelow = m_arrangement == Arrangement::AboveBelow;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            m_dragOffset = aboveBelow ? p.y() : p.x();
            return true;
        }
        case QEvent::MouseMove: {
            if (m_dragOffset < 0)
                break;
            // Global coordinates are mapped to this widget because the bar itself moves during the
            // drag, which would shift positions local to it.
            const QPoint p =
                mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            const int wanted = (aboveBelow ? p.y() : p.x()) - m_dragOffset;
            const int most = length() - kSplitterThickness - kMinSize;
            // In a length of 400 the limit is 367, so a wanted 390 becomes 367 and a wanted 10
            // becomes 30. In a length of 50 the limit of 17 wins over the minimum, and
            // ShownImageExtent then shows half.
            m_extent = std::max(0, std::min(std::max(wanted, kMinSize), most));
            layoutPanes();
            emit splitterMoved();
            return true;
        }
        case QEvent::MouseButtonRelease:
            // -1 means no drag, so later moves are ignored until the next press.
            m_dragOffset = -1;
            return true;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}
