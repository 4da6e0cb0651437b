// The image view's scroll bar: a plain scroll bar with the range bar's increment (the step
// of the arrow buttons and of the line steps), 8 pixels by default.
#pragma once

#include <QScrollBar>

class TPellRangeBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TPellRangeBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    int Increment() const { return singleStep(); }
    void SetIncrement(int value) { setSingleStep(std::max(1, value)); }
};
