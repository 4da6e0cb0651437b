// Help; see the header.
#include "THelpController.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMenu>

#include "HelpContexts.h"
#include "PellUtils.h"
#include "TCommandRegistry.h"

// Opens the user guide from two directions: the registered help command asks for context 0, and an
// application-wide event filter turns F1 into the context nearest the focus. Both end in
// ShowHelpContext, which gets the topic's address for m_manualFolder and hands it to m_open.
// SetLanguage changes that folder, so it affects the next opening; the destructor takes the filter
// off again.
THelpController::THelpController(QWidget* window, TCommandRegistry& commands, QString manualFolder,
                                 QObject* parent)
    : QObject(parent),
      m_window(window),
      m_baseFolder(manualFolder),
      m_manualFolder(std::move(manualFolder)),
      m_open([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    commands.Register({.name = "HelpShowHelpActn",
                       .category = "HelpActions",
                       .caption = QT_TR_NOOP("&Help information"),
                       .hint = QT_TR_NOOP("Show help information"),
                       .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_F1),
                       .icon = "help-contents"},
                      [this] { HelpShowHelpActnExecute(); });
    qApp->installEventFilter(this);
}

THelpController::~THelpController() {
    qApp->removeEventFilter(this);
}

void THelpController::HelpShowHelpActnExecute() {
    ShowHelpContext(0);
}

void THelpController::ShowHelpContext(int context) {
    if (m_manualFolder.isEmpty()) {
        ShowMessageBox(m_window, tr("The user guide could not be found next to the program."),
                       QString(), QMessageBox::Warning);
        return;
    }
    m_open(HelpContexts::TopicUrl(m_manualFolder, context));
}

// Starts from m_baseFolder rather than the folder in use, so that a second change of language does
// not build on the first.
void THelpController::SetLanguage(const QString& code) {
    m_manualFolder = HelpContexts::ManualFolderForLanguage(m_baseFolder, code);
}

namespace {

// 0 stands for no context: a missing property converts to 0, and a menu with nothing highlighted
// passes a null action, which gives 0 too.
int ownContext(const QObject* object) {
    return object ? object->property("helpContext").toInt() : 0;
}

}  // namespace

int THelpController::NearestHelpContext(const QWidget* widget) {
    // An open menu speaks for itself: its highlighted command, else the menu.
    if (const auto* menu = qobject_cast<const QMenu*>(QApplication::activePopupWidget())) {
        if (const int item = ownContext(menu->activeAction()))
            return item;
        if (const int own = ownContext(menu))
            return own;
    }
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const int own = ownContext(w))
            return own;
    return 0;
}

bool THelpController::eventFilter(QObject* watched, QEvent* event) {
    // Shift+F1 is left to the registered command. The widget test also skips the window object
    // that gets the key before the widget does, so one press opens the guide once.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && watched->isWidgetType()) {
        const QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget()
                                                          : static_cast<QWidget*>(watched);
        // A menu open closes first, as the guide comes up in front of it.
        const int context = NearestHelpContext(from);
        // Closed only after the context is worked out, because NearestHelpContext asks for the
        // active popup.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        ShowHelpContext(context);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
