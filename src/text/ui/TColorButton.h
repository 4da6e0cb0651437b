// A colour button of the formatting tool bar: pressing it applies its selected colour; its
// arrow opens a palette with "Automatic", the 40 standard colours (with their names in the
// current language) and "Other colors...", which opens the colour dialog. The palette can
// be torn off and left open as a small floating window.
#pragma once

#include <QColor>
#include <QList>
#include <QToolButton>

class QMenu;

class TColorButton : public QToolButton {
    Q_OBJECT
public:
    // kind "text" draws an "A" over the colour, "background" a marker.
    enum class Kind { Text, Background };
    TColorButton(Kind kind, QWidget* parent = nullptr);

    // An invalid colour stands for "Automatic".
    QColor SelectedColor() const { return m_color; }
    void SetSelectedColor(const QColor& color);

    // The standard colours' names and the palette's texts in the current language.
    void TranslateColorNames();

    struct NamedColor {
        const char* Name;  // untranslated
        QRgb Rgb;
    };
    static const QList<NamedColor>& StandardColors();

    // The palette, and its contents wherever they are shown (for tests).
    QMenu* Palette() const { return m_palette; }
    QList<QWidget*> PaletteWidgets() const;

signals:
    // The user chose a colour (or "Automatic") from the palette or pressed the button.
    void colorChosen(const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PaletteAction;
    void buildPalette();
    void choose(const QColor& color);
    void chooseOther();
    void updateIcon();

    Kind m_kind;
    QColor m_color;
    QMenu* m_palette = nullptr;
    PaletteAction* m_paletteAction = nullptr;
};
