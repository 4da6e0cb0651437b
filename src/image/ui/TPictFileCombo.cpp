// The image list's drop-down; see the header.
#include "TPictFileCombo.h"

#include <QLinearGradient>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {
const QColor kLightGreen(173, 239, 173);
const QColor kGreen(41, 211, 49);
}  // namespace

TPictFileCombo::TPictFileCombo(QWidget* parent) : QComboBox(parent) {}

void TPictFileCombo::SetShowProgress(bool value) {
    if (value == m_showProgress)
        return;
    m_showProgress = value;
    update();
}

int TPictFileCombo::BarSize(int width, int index, int count) {
    if (count <= 0)
        return 0;
    // Multiplied in 64 bits, so a long list cannot overflow. With width 99 and 4 entries, index 0
    // gives 25 and index 3 gives 100, one more than the width; index -1, no selection, gives 0.
    return int(qint64(width + 1) * (index + 1) / count);
}

void TPictFileCombo::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws only the frame and the arrow; the base paintEvent is not called, as its text
    // would lie under the bar.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QString text = option.currentText;
    QColor textColour = palette().color(QPalette::WindowText);
    if (m_showProgress) {
        const int bar = BarSize(field.width(), currentIndex(), count());
        // Inset by a pixel on each side, so a bar of 25 is drawn 23 wide and one of 2 or less not
        // at all.
        const QRect barRect =
            QRect(field.left(), field.top(), bar, field.height()).adjusted(1, 1, -1, -1);
        if (barRect.width() > 0 && barRect.height() > 0) {
            // Light green at the edges, green in the middle.
            QLinearGradient gradient(barRect.topLeft(), barRect.bottomLeft());
            gradient.setColorAt(0, kLightGreen);
            gradient.setColorAt(0.5, kGreen);
            gradient.setColorAt(1, kLightGreen);
            painter.fillRect(barRect, gradient);
        }
        // The 3 pixels cover the insets and one to spare: a bar of 25 takes a name up to 22 wide.
        if (fontMetrics().horizontalAdvance(text) + 3 <= bar)
            textColour = palette().color(QPalette::HighlightedText);
    }
    painter.setPen(textColour);
    field.setLeft(field.left() + 1);
    painter.drawText(field, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
}

void TPictFileCombo::hidePopup() {
    // The list is closed first, so that handlers of the signal can move the focus.
    QComboBox::hidePopup();
    emit closedUp();
}
