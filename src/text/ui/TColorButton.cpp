// The colour buttons of the formatting tool bar and their palettes.
#include "TColorButton.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Builds a split tool button that holds one colour and offers others in a tear-off menu. The
// menu's single action, PaletteAction, makes a fresh set of buttons for each container that shows
// it; their clicks come back through choose or chooseOther. choose stores the colour, redraws the
// icon, hides the menu and emits colorChosen, while pressing the button itself emits the colour
// already held. An invalid QColor travels the same path as "Automatic", so receivers of
// colorChosen must handle it.
constexpr int kColumns = 8;
constexpr int kSwatch = 16;

// The frame is drawn one pixel smaller than the swatch because a one-pixel outline adds a pixel at
// the right and bottom. Its grey keeps a white swatch visible on a white menu.
QIcon swatchIcon(const QColor& color) {
    QPixmap pixmap(kSwatch, kSwatch);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(0, 0, kSwatch - 1, kSwatch - 1);
    return QIcon(pixmap);
}

}  // namespace

// The order here is the palette's layout, filled row by row in eights, and the index is part of
// each swatch's object name. The names are only marked for translation; they are looked up in the
// "ColorNames" context when the tooltips are set, so that context must stay the same in both
// places.
const QList<TColorButton::NamedColor>& TColorButton::StandardColors() {
    static const QList<NamedColor> colors = {
        {QT_TRANSLATE_NOOP("ColorNames", "Black"), 0x000000},
        {QT_TRANSLATE_NOOP("ColorNames", "Brown"), 0x993300},
        {QT_TRANSLATE_NOOP("ColorNames", "Olive Green"), 0x333300},
        {QT_TRANSLATE_NOOP("ColorNames", "Dark Green"), 0x003300},
        {QT_TRANSLATE_NOOP("ColorNames", "Dark Teal"), 0x003366},
        {QT_TRANSLATE_NOOP("ColorNames", "Dark Blue"), 0x000080},
        {QT_TRANSLATE_NOOP("ColorNames", "Indigo"), 0x333399},
        {QT_TRANSLATE_NOOP("ColorNames", "Gray 80%"), 0x333333},
        {QT_TRANSLATE_NOOP("ColorNames", "Dark Red"), 0x800000},
        {QT_TRANSLATE_NOOP("ColorNames", "Orange"), 0xFF6600},
        {QT_TRANSLATE_NOOP("ColorNames", "Dark Yellow"), 0x808000},
        {QT_TRANSLATE_NOOP("ColorNames", "Green"), 0x008000},
        {QT_TRANSLATE_NOOP("ColorNames", "Teal"), 0x008080},
        {QT_TRANSLATE_NOOP("ColorNames", "Blue"), 0x0000FF},
        {QT_TRANSLATE_NOOP("ColorNames", "Blue Gray"), 0x666699},
        {QT_TRANSLATE_NOOP("ColorNames", "Gray 50%"), 0x808080},
        {QT_TRANSLATE_NOOP("ColorNames", "Red"), 0xFF0000},
        {QT_TRANSLATE_NOOP("ColorNames", "Light Orange"), 0xFF9900},
        {QT_TRANSLATE_NOOP("ColorNames", "Lime"), 0x99CC00},
        {QT_TRANSLATE_NOOP("ColorNames", "Sea Green"), 0x339966},
        {QT_TRANSLATE_NOOP("ColorNames", "Aqua"), 0x339999},
        {QT_TRANSLATE_NOOP("ColorNames", "Light Blue"), 0x3366FF},
        {QT_TRANSLATE_NOOP("ColorNames", "Violet"), 0x800080},
        {QT_TRANSLATE_NOOP("ColorNames", "Gray 40%"), 0x999999},
        {QT_TRANSLATE_NOOP("ColorNames", "Pink"), 0xFF00FF},
        {QT_TRANSLATE_NOOP("ColorNames", "Gold"), 0xFFCC00},
        {QT_TRANSLATE_NOOP("ColorNames", "Yellow"), 0xFFFF00},
        {QT_TRANSLATE_NOOP("ColorNames", "Bright Green"), 0x00FF00},
        {QT_TRANSLATE_NOOP("ColorNames", "Turquoise"), 0x00FFFF},
        {QT_TRANSLATE_NOOP("ColorNames", "Sky blue"), 0xA6CAF0},
        {QT_TRANSLATE_NOOP("ColorNames", "Plum"), 0x993366},
        {QT_TRANSLATE_NOOP("ColorNames", "Gray 25%"), 0xC0C0C0},
        {QT_TRANSLATE_NOOP("ColorNames", "Rose"), 0xFF99CC},
        {QT_TRANSLATE_NOOP("ColorNames", "Tan"), 0xFFCC99},
        {QT_TRANSLATE_NOOP("ColorNames", "Light Yellow"), 0xFFFF99},
        {QT_TRANSLATE_NOOP("ColorNames", "Light Green"), 0xCCFFCC},
        {QT_TRANSLATE_NOOP("ColorNames", "Light Turquoise"), 0xCCFFFF},
        {QT_TRANSLATE_NOOP("ColorNames", "Pale Blue"), 0x99CCFF},
        {QT_TRANSLATE_NOOP("ColorNames", "Lavender"), 0xCC99FF},
        {QT_TRANSLATE_NOOP("ColorNames", "White"), 0xFFFFFF},
    };
    return colors;
}

TColorButton::TColorButton(Kind kind, QWidget* parent) : QToolButton(parent), m_kind(kind) {
    setPopupMode(QToolButton::MenuButtonPopup);
    setAutoRaise(true);
    // The palette has to exist before setMenu and before TranslateColorNames, which uses both the
    // menu and its action.
    buildPalette();
    setMenu(m_palette);
    connect(this, &QToolButton::clicked, this, [this] { emit colorChosen(m_color); });
    updateIcon();
    TranslateColorNames();
}

// The palette's content is made for each place it is shown in: the drop-down and, once
// torn off, the floating window.
class TColorButton::PaletteAction : public QWidgetAction {
public:
    // The button becomes the action's parent and so owns it; m_button therefore stays valid for
    // the action's life.
    explicit PaletteAction(TColorButton* button) : QWidgetAction(button), m_button(button) {}

protected:
    // Qt calls this for each container the action is shown in, so nothing here may rely on there
    // being a single copy. The clicks are connected with the button as context, which ends the
    // connections when the button goes away.
    QWidget* createWidget(QWidget* parent) override {
        auto* content = new QWidget(parent);
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->setSpacing(4);
        auto* automatic = new QToolButton(content);
        automatic->setObjectName(QStringLiteral("AutomaticColor"));
        automatic->setToolButtonStyle(Qt::ToolButtonTextOnly);
        automatic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        automatic->setAutoRaise(true);
        connect(automatic, &QToolButton::clicked, m_button,
                [b = m_button] { b->choose(QColor()); });
        layout->addWidget(automatic);

        auto* grid = new QGridLayout;
        grid->setSpacing(2);
        const QList<NamedColor>& colors = StandardColors();
        for (qsizetype i = 0; i < colors.size(); ++i) {
            auto* swatch = new QToolButton(content);
            // The table's values have a zero alpha byte. fromRgb ignores it and gives an opaque
            // colour, where fromRgba would give a fully transparent one.
            const QColor color = QColor::fromRgb(colors[i].Rgb);
            swatch->setObjectName(QStringLiteral("Swatch%1").arg(i));
            swatch->setIcon(swatchIcon(color));
            swatch->setIconSize(QSize(kSwatch, kSwatch));
            swatch->setAutoRaise(true);
            // The colour is captured by value, since the loop's variable is gone by the time of
            // the click.
            connect(swatch, &QToolButton::clicked, m_button,
                    [b = m_button, color] { b->choose(color); });
            // Index 10, Dark Yellow, lands in row 1, column 2.
            grid->addWidget(swatch, static_cast<int>(i / kColumns), static_cast<int>(i % kColumns));
        }
        layout->addLayout(grid);

        auto* other = new QToolButton(content);
        other->setObjectName(QStringLiteral("OtherColors"));
        other->setToolButtonStyle(Qt::ToolButtonTextOnly);
        other->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        other->setAutoRaise(true);
        connect(other, &QToolButton::clicked, m_button, [b = m_button] { b->chooseOther(); });
        layout->addWidget(other);
        // Content made after the last language change gets its texts here; TranslateColorNames
        // reaches just the widgets that exist when it is called.
        translate(content);
        return content;
    }

public:
    QList<QWidget*> widgets() const { return createdWidgets(); }

    // Finds the buttons by the object names createWidget gave them, so a name changed there must
    // be changed here too. A button that is not found is skipped.
    static void translate(QWidget* content) {
        if (auto* automatic = content->findChild<QToolButton*>(QStringLiteral("AutomaticColor"))) {
            automatic->setText(TColorButton::tr("Automatic"));
            automatic->setToolTip(TColorButton::tr("Automatic color"));
        }
        if (auto* other = content->findChild<QToolButton*>(QStringLiteral("OtherColors"))) {
            other->setText(TColorButton::tr("Other colors..."));
            other->setToolTip(TColorButton::tr("Other colors"));
        }
        const QList<NamedColor>& colors = StandardColors();
        for (qsizetype i = 0; i < colors.size(); ++i) {
            if (auto* swatch = content->findChild<QToolButton*>(QStringLiteral("Swatch%1").arg(i)))
                swatch->setToolTip(QCoreApplication::translate("ColorNames", colors[i].Name));
        }
    }

private:
    TColorButton* m_button;
};

void TColorButton::buildPalette() {
    m_palette = new QMenu(this);
    m_palette->setObjectName(QStringLiteral("ColorPalette"));
    m_palette->setTearOffEnabled(true);
    // Tooltip events for the tear-off strip go to the menu, not to this button, so eventFilter has
    // to watch the menu.
    m_palette->installEventFilter(this);
    m_paletteAction = new PaletteAction(this);
    m_palette->addAction(m_paletteAction);
}

void TColorButton::TranslateColorNames() {
    for (QWidget* content : m_paletteAction->widgets())
        PaletteAction::translate(content);
    m_palette->setTitle(m_kind == Kind::Text ? tr("Text color") : tr("Background color"));
}

QList<QWidget*> TColorButton::PaletteWidgets() const {
    return m_paletteAction->widgets();
}

// Emits nothing, so code can show a colour on the button without it being taken for the user's
// choice.
void TColorButton::SetSelectedColor(const QColor& color) {
    m_color = color;
    updateIcon();
}

void TColorButton::choose(const QColor& color) {
    // The colour is stored before the signal goes out, so a slot that asks SelectedColor already
    // gets the new one.
    SetSelectedColor(color);
    m_palette->hide();  // a torn-off palette stays open
    emit colorChosen(color);
}

void TColorButton::chooseOther() {
    m_palette->hide();
    // The dialog needs a real colour to start from, so "Automatic" opens it at black.
    const QColor start = m_color.isValid() ? m_color : QColor(Qt::black);
    const QColor color = QColorDialog::getColor(start, window(), tr("Other colors"));
    // A cancelled dialog returns an invalid colour. Passed on to choose, that would select
    // "Automatic" instead of leaving the colour as it was.
    if (color.isValid())
        choose(color);
}

void TColorButton::updateIcon() {
    // A letter (or a marker) over a bar in the selected colour.
    const int size = 22;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // For "Automatic" the bar shows the widget palette's own colour: that of window text for a
    // text button, the base colour for a background button.
    const QColor shown = m_color.isValid()
                             ? m_color
                             : (m_kind == Kind::Text ? palette().color(QPalette::WindowText)
                                                     : palette().color(QPalette::Base));
    if (m_kind == Kind::Text) {
        QFont font = this->font();
        font.setBold(true);
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        // The letter is centred in the upper 17 of the 22 pixels, which leaves the space below to
        // the bar at y = 17.
        painter.drawText(QRect(0, 0, size, size - 5), Qt::AlignCenter, QStringLiteral("A"));
    } else {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
        painter.setBrush(Qt::NoBrush);
        QPolygonF marker;
        marker << QPointF(7, 14) << QPointF(13, 3) << QPointF(17, 5) << QPointF(11, 16);
        painter.drawPolygon(marker);
    }
    painter.setPen(QColor(128, 128, 128));
    painter.setBrush(shown);
    painter.drawRect(QRectF(3, size - 5, size - 6, 4));
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    setIcon(QIcon(pixmap));
}

bool TColorButton::eventFilter(QObject* watched, QEvent* event) {
    // The tear-off strip at the palette's top says what it does.
    if (watched == m_palette && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int strip =
            m_palette->style()->pixelMetric(QStyle::PM_MenuTearoffHeight, nullptr, m_palette);
        // Only the strip and the menu's frame above it get this text; a tooltip event further down
        // goes on to the base class.
        if (help->pos().y() <= strip + m_palette->style()->pixelMetric(QStyle::PM_MenuPanelWidth)) {
            QToolTip::showText(help->globalPos(), tr("Drag to make this menu floating"), m_palette);
            return true;
        }
    }
    return QToolButton::eventFilter(watched, event);
}
