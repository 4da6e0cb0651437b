// The main window's menus, pop-up menus and tool bars, built from one table of names (in
// MainMenus.cpp) that reads like the lists of the command set. An item's name is, in this
// order of lookup: "-" (a separator), a menu of the table (a submenu), a dynamic menu a
// controller registered (RegisterMenu), a label of the table, a tool bar widget a controller
// registered (RegisterWidget), or a command. Every built menu is registered in the registry
// under its name, so controllers find their submenus and pop-ups there.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <vector>

class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;
class TCommandRegistry;

// One entry of a menu or tool bar; a caption (and hint) of its own words the command
// differently in this place.
struct TMenuItem {
    TMenuItem(const char* name) : name(name) {}  // NOLINT: the tables read best as plain names
    TMenuItem(const char* name, const char* caption, const char* hint = nullptr)
        : name(name), caption(caption), hint(hint) {}
    const char* name;
    const char* caption = nullptr;
    const char* hint = nullptr;
};

struct TMenuDef {
    const char* name;
    const char* caption;
    int helpContext;
    std::vector<TMenuItem> items;
    bool enabled = true;
};

struct TToolBarDef {
    const char* name;
    const char* caption;
    int helpContext;
    // The band starts a new row of the tool bar area.
    bool newRow;
    std::vector<TMenuItem> items;
};

class TMainMenus : public QObject {
    Q_OBJECT
public:
    // Builds the menus, the menu bar inside the first tool bar, and the tool bars, and adds
    // the tool bars to the window in their rows.
    TMainMenus(TCommandRegistry& commands, QMainWindow* window);

    // The tables.
    static const std::vector<TMenuDef>& MenuTable();
    static const std::vector<TToolBarDef>& ToolBarTable();
    // The main menu's top-level menus, in order.
    static const std::vector<const char*>& MainMenu();

    QMenuBar* MenuBar() const { return m_menuBar; }
    // In band order; the first holds the menu bar.
    const QList<QToolBar*>& ToolBars() const { return m_toolBars; }
    QToolBar* ToolBar(const QString& name) const;

private:
    QMenu* menu(const QString& name);
    void fill(QMenu* menu, const std::vector<TMenuItem>& items);
    void fill(QToolBar* bar, const std::vector<TMenuItem>& items);
    QLabel* label(const QString& name);
    void retranslate();

    TCommandRegistry& m_commands;
    QMainWindow* m_window;
    QMenuBar* m_menuBar = nullptr;
    QList<QToolBar*> m_toolBars;
    // What is worded by the table, for a language change.
    struct Caption {
        QObject* object;
        const char* caption;
        const char* hint;
    };
    QList<Caption> m_captions;
};
