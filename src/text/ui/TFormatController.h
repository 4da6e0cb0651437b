// The formatting commands and the formatting tool bar's boxes and buttons: character styles,
// fonts, sizes, colours, alignment, indents, bullets and numbering, heading styles, the font
// dialogs and the editor's zoom. Registers its commands and the tool bar's widgets in the
// command registry; the tool bar itself is built from the registry by the main window.
// The bar always shows the state of the text at the caret (EditorSelectionChange).
#pragma once

#include <QFont>
#include <QObject>
#include <QTextCursor>
#include <QTextListFormat>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QToolButton;
class TColorButton;
class TCommandRegistry;
class TPellRichEdit;
class TSettingsManager;

struct FormatControllerHooks {
    // True while the main window is being created: the bar is not brought in line then.
    std::function<bool()> isStartingUp;
    // The font of new texts, kept by the text document.
    std::function<QFont()> defaultFont;
    std::function<void(const QFont&)> setDefaultFont;
    // The caret's line is the image's reference after a zoom change.
    std::function<void()> recordCurrentLine;
    // The font dialog; tests answer it. Empty: QFontDialog.
    std::function<std::optional<QFont>(const QFont& initial, const QString& title)> chooseFont;
};

class TFormatController : public QObject {
    Q_OBJECT
public:
    TFormatController(TPellRichEdit* editor, TCommandRegistry& registry, TSettingsManager& settings,
                      FormatControllerHooks hooks, QObject* parent = nullptr);

    // Brings the tool bar in line with the caret.
    void EditorSelectionChange();
    // The text character commands change (the selection, the word at the caret, or what
    // is typed next).
    QTextCursor CurrentText() const;
    void SetAlign(Qt::Alignment alignment);
    void SetNumberingStyle(QTextListFormat::Style style);
    // 0 is natural size; zooms the editor refuses leave it as it is.
    void UpdateEditorZoom(int NewZoom);
    void FocusEditor();
    // The colour names of both colour buttons in the current language.
    void TranslateJvOfficeColorButtons();

    // True while the bar is being set: its controls' changes do not write into the text.
    bool Updating() const { return m_updating; }

    QComboBox* FontCombo() const { return m_fontCombo; }
    QComboBox* FontSize() const { return m_fontSize; }
    QComboBox* EditorZoomCombo() const { return m_zoomCombo; }
    QToolButton* NumberingButton() const { return m_numberingButton; }
    TColorButton* BackgroundColorButton() const { return m_backgroundColor; }
    TColorButton* TextColorButton() const { return m_textColor; }

    void FontSizeChange();
    void EditorZoomComboChange();

signals:
    // A paragraph's indents or tabs changed (a visible ruler reads them again).
    void paragraphChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerCommands();
    void buildBoxes();
    QAction* command(const char* name) const;
    // Runs a character command on CurrentText unless the bar is being set.
    void charCommand(const std::function<void(QTextCursor&)>& change);
    void paragraphCommand(const std::function<void(QTextCursor&)>& change);
    void chooseFontName(const QString& family);
    void applyColor(bool background);
    void curFont();
    void defaultFont();
    std::optional<QFont> chooseFont(const QFont& initial, const QString& title);
    void showSize(const QTextCharFormat& format);
    void showZoom();

    TPellRichEdit* m_editor;
    TCommandRegistry& m_registry;
    TSettingsManager& m_settings;
    FormatControllerHooks m_hooks;
    bool m_updating = false;

    QComboBox* m_fontCombo = nullptr;
    QComboBox* m_fontSize = nullptr;
    QComboBox* m_zoomCombo = nullptr;
    QToolButton* m_numberingButton = nullptr;
    TColorButton* m_backgroundColor = nullptr;
    TColorButton* m_textColor = nullptr;
    QString m_shownFamily;
    QString m_shownSize;
    QString m_shownZoom;
};
