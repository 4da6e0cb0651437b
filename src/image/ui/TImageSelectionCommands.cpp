// The selection's commands and the extra image window; see the header.
#include "TImageSelectionCommands.h"

#include "PellUtils.h"
#include "TCommandRegistry.h"
#include "TFormState.h"
#include "TPellImgView.h"
#include "TPellViewerForm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QUrl>
#include <QVBoxLayout>

// Registers four image commands with the command registry and carries them out on the view's
// selection or its whole image. Two of them end in InsertPicture, which puts a picture into the
// text; the others open a small window holding a copy of the selection, or the one reusable viewer
// window. The two commands that need a selection start disabled and share an update handler that
// asks the view, run again at each SelectionChanged.
TImageSelectionCommands::TImageSelectionCommands(TPellImgView* view, TSettingsManager* settings,
                                                 IniStorage* storage,
                                                 const TFileFormatList& formats, TFormState& state,
                                                 TCommandRegistry& commands, QTextEdit* editor,
                                                 QWidget* window)
    : QObject(window),
      m_view(view),
      m_settings(settings),
      m_storage(storage),
      m_formats(formats),
      m_state(state),
      m_editor(editor),
      m_window(window) {
    commands.Register({.name = "actPasteImgSelection",
                       .category = "Edit",
                       .caption = QT_TR_NOOP("Insert image selection"),
                       .hint = QT_TR_NOOP("Insert selected portion of image into the editor"),
                       .enabled = false},
                      [this] { actPasteImgSelectionExecute(); });
    commands.Register({.name = "actCopyImage2Editor",
                       .category = "Edit",
                       .caption = QT_TR_NOOP("Insert image into editor"),
                       .hint = QT_TR_NOOP("Inserts the current image into the editor"),
                       .enabled = false,
                       .visible = false},
                      [this] { actCopyImage2EditorExecute(); });
    commands.Register({.name = "actCopySelectionToWindow",
                       .category = "PictActns",
                       .caption = QT_TR_NOOP("Copy selection to separate window"),
                       .enabled = false},
                      [this] { CreateImgToolwin(); });
    commands.Register({.name = "actViewExtraImageWin",
                       .category = "ViewActions",
                       .caption = QT_TR_NOOP("Extra image window")},
                      [this] { actViewExtraImageWinExecute(); });
    const auto selectionExists = [this](QAction* a) { a->setEnabled(m_view->SelectionActive()); };
    commands.SetUpdateHandler(QStringLiteral("actPasteImgSelection"), selectionExists);
    commands.SetUpdateHandler(QStringLiteral("actCopySelectionToWindow"), selectionExists);
    // A selection made or removed by the mouse is an idle moment too, but the commands are
    // in step at once.
    connect(m_view, &TPellImgView::SelectionChanged, &commands, &TCommandRegistry::UpdateAll);
}

TPellViewerForm* TImageSelectionCommands::ExtraImageWindow() const {
    // Null before the first use and again once the viewer is destroyed, since the QPointer clears
    // itself.
    return m_viewer;
}

// Tests focus and mouse mode only; whether a selection exists is left to the caller.
bool TImageSelectionCommands::CopyServesSelection() const {
    return m_view->hasFocus() && m_state.MouseMode == pmmSelectImage;
}

// A null picture or a read-only editor leaves the text untouched, without a beep.
void TImageSelectionCommands::InsertPicture(QTextEdit* editor, const QImage& picture) {
    if (picture.isNull() || editor->isReadOnly())
        return;
    QTextDocument* doc = editor->document();
    // A name no other picture of the document has.
    int n = 1;
    QUrl name;
    // Counts up from 1 until the document has no resource of that name: with 1 and 2 taken, the
    // picture becomes quillan-image-3. Reusing a name would replace the picture already shown
    // under it.
    do {
        name = QUrl(QStringLiteral("quillan-image-%1").arg(n++));
    } while (doc->resource(QTextDocument::ImageResource, name).isValid());
    // The text holds only the name, so the pixels must be in the document before the image is
    // inserted.
    doc->addResource(QTextDocument::ImageResource, name, picture);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(picture.width());
    format.setHeight(picture.height());
    // The cursor is a copy but edits the document directly; text selected in the editor is
    // replaced.
    editor->textCursor().insertImage(format);
    FocusIfPossible(editor);
}

void TImageSelectionCommands::actPasteImgSelectionExecute() {
    QImage selection;
    if (m_state.MouseMode == pmmSelectImage && m_view->CopyToBitmap(selection))
        InsertPicture(m_editor, selection);
}

void TImageSelectionCommands::actCopyImage2EditorExecute() {
    if (!m_view->Empty())
        InsertPicture(m_editor, m_view->Bitmap());
}

// Without a selection it returns null silently; the beep comes only when copying an existing
// selection fails.
QWidget* TImageSelectionCommands::CreateImgToolwin() {
    if (!m_view->SelectionActive())
        return nullptr;
    QImage selection;
    if (!m_view->CopyToBitmap(selection)) {
        QApplication::beep();
        return nullptr;
    }
    auto* window =
        new QWidget(m_window, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                  Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setObjectName(QStringLiteral("ImageSelectionWindow"));
    // Closing destroys the window, so a caller that keeps the returned pointer needs a QPointer.
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* picture = new QLabel(window);
    picture->setPixmap(QPixmap::fromImage(selection));
    auto* layout = new QVBoxLayout(window);
    // With any margin the fixed size below would leave the label less room than the picture.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    // The client area is exactly the picture, at 100 %.
    window->setFixedSize(selection.size());
    // The size must be fixed first, as rect() supplies half of it. On a free area of 1920x1040 at
    // the origin, a 300x200 selection goes to (959-149, 519-99) = (810, 420).
    if (QScreen* screen = m_window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    return window;
}

void TImageSelectionCommands::actViewExtraImageWinExecute() {
    // The stored image is loaded only when the viewer is created; a viewer that still exists is
    // just shown again and brought to the front.
    if (!m_viewer) {
        m_viewer = new TPellViewerForm(m_settings, m_storage, m_formats, m_window);
        m_viewer->setWindowIcon(m_window->windowIcon());
        m_viewer->show();
        m_viewer->ShowStoredImage();
    }
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
}
