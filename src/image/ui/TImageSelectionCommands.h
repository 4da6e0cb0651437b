// What the user does with a part of the image or the whole of it: copy the selection to the
// clipboard, insert it (or the whole image) into the text as a picture, show it in a small
// window of its own that stays on top, and the extra image window for a second image.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

class IniStorage;
class QTextEdit;
class QWidget;
class TCommandRegistry;
class TFileFormatList;
class TPellImgView;
class TPellViewerForm;
class TSettingsManager;
struct TFormState;

class TImageSelectionCommands : public QObject {
    Q_OBJECT
public:
    TImageSelectionCommands(TPellImgView* view, TSettingsManager* settings, IniStorage* storage,
                            const TFileFormatList& formats, TFormState& state,
                            TCommandRegistry& commands, QTextEdit* editor, QWidget* window);

    // Copy serves the selection while the image has the focus in select mode.
    bool CopyServesSelection() const;

    void actPasteImgSelectionExecute();
    void actCopyImage2EditorExecute();
    // A window of its own showing the selection, always on top; null when there was no
    // selection to copy (after the beep).
    QWidget* CreateImgToolwin();
    void actViewExtraImageWinExecute();

    // The extra image window while it exists.
    TPellViewerForm* ExtraImageWindow() const;

    // Inserts a picture into the text at the caret; it is kept in the text's RTF.
    static void InsertPicture(QTextEdit* editor, const QImage& picture);

private:
    TPellImgView* m_view;
    TSettingsManager* m_settings;
    IniStorage* m_storage;
    const TFileFormatList& m_formats;
    TFormState& m_state;
    QTextEdit* m_editor;
    QWidget* m_window;
    QPointer<TPellViewerForm> m_viewer;
};
