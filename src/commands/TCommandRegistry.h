// The command registry: every user command of the main window is one QAction, registered
// once by the controller that runs it, with its name, category, caption, hint, shortcuts,
// check state, radio group, tag and help context. Menus, pop-up menus and tool bars are
// built from tables of command names (they never make actions of their own), so a menu item
// and a tool button always share the command's enabled, visible and ticked state.
//
// A controller writes its commands as a table next to the handlers:
//
//     registry.Register({.name = "FileSaveActn",
//                        .category = "FileActions",
//                        .caption = QT_TR_NOOP("&Save rtf textfile"),
//                        .hint = QT_TR_NOOP("Save a textfile in rich text format"),
//                        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_S)},
//                       [this] { DoTextSave(); });
//
// Captions and hints are kept untranslated and translated by the registry, again in one loop
// whenever the language changes. A hint "short|long" gives the tool tip (short part) and the
// status tip (long part).
//
// A command whose behaviour is not built yet may be registered as a placeholder (shown,
// disabled); the controller that builds it later registers it under the same name and takes
// the placeholder's action over, with every menu and button that already shows it.
//
// Icons are named after the freedesktop icon naming specification ("document-open"); the
// desktop's theme supplies them, and the program's bundled set (the resource folder
// ":/icons/", one "<name>.svg" each) those the theme lacks.
#pragma once

#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

// How a command is described; designated initialisers keep the tables readable.
struct TCommand {
    const char* name = nullptr;      // e.g. "NextPictActn"; unique in the registry
    const char* category = nullptr;  // e.g. "PictActns"; never translated
    const char* caption = nullptr;   // untranslated, "&" marks the access key; null: none
    const char* hint = nullptr;      // untranslated, "short|long" or one text; null: none
    QKeySequence shortcut = {};
    QList<QKeySequence> secondaryShortcuts = {};
    bool checkable = false;  // a check mark; triggering flips it before the handler runs
    int groupIndex = 0;      // commands with the same non-zero index are radio items
    int tag = 0;
    int helpContext = 0;         // topic of the user guide; 0: the nearest widget's
    const char* icon = nullptr;  // freedesktop icon name; null: none
    // The shortcut is shown beside the caption but bound by another command that has the same
    // key (two actions bound to one key are ambiguous, and neither would run).
    bool shortcutShownOnly = false;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
};

class TCommandRegistry : public QObject {
    Q_OBJECT
public:
    // The commands' shortcuts work anywhere in `window` (also with its menus hidden).
    explicit TCommandRegistry(QWidget* window);
    ~TCommandRegistry() override;

    // Registers a command and connects its handler; the checkable form receives the new
    // check state. Registering a name twice is a programming error, unless the first was a
    // placeholder, whose action is then taken over.
    QAction* Register(const TCommand& command, std::function<void()> handler);
    QAction* Register(const TCommand& command, std::function<void(bool checked)> handler);
    // A command shown but not yet built: disabled until its controller registers it. When the
    // command is registered already, its action is returned unchanged.
    QAction* RegisterPlaceholder(const TCommand& command);

    // A menu item that stands for a command under a caption or hint of its own (null: the
    // command's), as a pop-up may word a command differently from the main menu. It follows
    // the command's enabled, visible and ticked state and runs the command. Null when the
    // command is not registered.
    QAction* MenuEntry(const QString& name, const char* caption, const char* hint = nullptr);

    // The action of a registered command; null when there is none.
    QAction* Action(const QString& name) const;
    // Like Action, but a missing command is a programming error (checked in debug builds).
    QAction* operator[](const QString& name) const;
    bool Contains(const QString& name) const { return m_commands.contains(name); }
    bool IsPlaceholder(const QString& name) const;
    // Every command, in registration order.
    QList<QAction*> Actions() const;
    QStringList Names() const { return m_order; }
    const TCommand* Description(const QString& name) const;
    QString Category(const QString& name) const;
    int HelpContext(const QString& name) const;

    // An update rule (enabled, ticked or visible state) run by UpdateAll: when the program
    // is idle and before a menu built from the registry opens.
    void SetUpdateHandler(const QString& name, std::function<void(QAction*)> update);
    void UpdateAll();
    // From now on the update rules run whenever the program becomes idle after the user
    // typed, clicked or moved the focus (once per burst of events).
    void UpdateWhenIdle();

    // Boxes, labels and buttons that are not commands but stand in tool bars, and menus
    // made by controllers (such as the recent files list), so the tables can name them.
    void RegisterWidget(const QString& name, QWidget* widget);
    QWidget* Widget(const QString& name) const;
    void RegisterMenu(const QString& name, QMenu* menu);
    QMenu* Menu(const QString& name) const;

    // Re-applies captions and hints in the current language, then emits Retranslated so
    // controllers can redo captions they build at run time. Runs by itself on a language
    // change of the window.
    void RetranslateAll();

    // The translation of a caption or hint written in a command table.
    static QString Translate(const char* text);
    // The theme's icon of that name, else the bundled one; a null icon when neither exists.
    static QIcon Icon(const char* name);

signals:
    void Retranslated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        TCommand command;
        QAction* action = nullptr;
        bool placeholder = false;
        std::function<void(QAction*)> update;
        QMetaObject::Connection connection;
    };
    // A pop-up's own wording of a command (MenuEntry).
    struct MenuItemText {
        QPointer<QAction> item;
        const char* caption;
        const char* hint;
        QString name;
    };
    QAction* add(const TCommand& command, bool placeholder);
    void applyTexts(const Entry& entry) const;
    void applyItemTexts(const MenuItemText& item) const;

    QPointer<QWidget> m_window;
    QHash<QString, Entry> m_commands;
    QStringList m_order;
    QHash<int, QActionGroup*> m_groups;
    QHash<QString, QPointer<QWidget>> m_widgets;
    QHash<QString, QPointer<QMenu>> m_menus;
    QList<MenuItemText> m_menuItems;
    bool m_updateWhenIdle = false;
    bool m_updatePending = false;
};
