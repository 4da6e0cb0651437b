// The image list's drop-down: in its closed field, with the progress setting on, a green
// bar shows how far the shown image lies in the list, and the name turns to the highlight
// colour once the bar covers it.
#pragma once

#include <QComboBox>

class TPictFileCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TPictFileCombo(QWidget* parent = nullptr);

    bool ShowProgress() const { return m_showProgress; }
    void SetShowProgress(bool value);

    // The bar's width for an entry: (width + 1) * (index + 1) / count, 0 for an empty list.
    static int BarSize(int width, int index, int count);

signals:
    // The drop-down list closed (the editor takes the focus back).
    void closedUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hidePopup() override;

private:
    bool m_showProgress = false;
};
