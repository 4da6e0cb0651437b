// The image view's scroll bar.
#include "TPellRangeBar.h"

TPellRangeBar::TPellRangeBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
    setSingleStep(8);
}
