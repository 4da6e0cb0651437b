// The command registry; see the header.
#include "TCommandRegistry.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QWidget>

// Keeps the window's commands in a hash by name, with a separate list for registration order. Both
// Register forms and RegisterPlaceholder go through add, which creates or takes over the QAction;
// only Register then connects a handler. MenuEntry makes secondary actions that mirror a
// registered command, so the command has to exist first. The event filter drives the rest: a
// language change of the window reapplies the texts and, once UpdateWhenIdle has been called, user
// input queues one run of the update rules.
TCommandRegistry::TCommandRegistry(QWidget* window) : QObject(window), m_window(window) {
    if (window)
        window->installEventFilter(this);
}

TCommandRegistry::~TCommandRegistry() = default;

QString TCommandRegistry::Translate(const char* text) {
    // The catalogues are looked up by the text alone, so one context serves every table.
    return text ? QCoreApplication::translate("Commands", text) : QString();
}

QIcon TCommandRegistry::Icon(const char* name) {
    if (!name)
        return {};
    const QString themed = QLatin1String(name);
    if (QIcon::hasThemeIcon(themed))
        return QIcon::fromTheme(themed);
    const QString bundled = QStringLiteral(":/icons/%1.svg").arg(themed);
    // The existence test makes a name found in neither place give a null icon, which callers can
    // detect, rather than an icon bound to a missing file.
    return QFile::exists(bundled) ? QIcon(bundled) : QIcon();
}

namespace {

void setHint(QAction* action, const char* untranslated) {
    const QString hint = TCommandRegistry::Translate(untranslated);
    // Split after translation, so each language places its own bar: "short|long" has it at 5,
    // giving "short" as the tool tip and the text from position 6, "long", as the status tip.
    // Without a bar both get the whole text.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

}  // namespace

void TCommandRegistry::applyTexts(const Entry& entry) const {
    const TCommand& c = entry.command;
    if (c.caption) {
        QString caption = Translate(c.caption);
        if (c.shortcutShownOnly && !c.shortcut.isEmpty()) {
            // Menus show the text after a tab as the item's shortcut.
            entry.action->setToolTip(QString(caption).remove(QLatin1Char('&')));
            caption += QLatin1Char('\t') + c.shortcut.toString(QKeySequence::NativeText);
        }
        entry.action->setText(caption);
    }
    // Runs after the caption, so a hint's tool tip replaces the one derived from the caption
    // above.
    if (c.hint)
        setHint(entry.action, c.hint);
}

void TCommandRegistry::applyItemTexts(const MenuItemText& item) const {
    // The item is a QPointer: one deleted with its pop-up reads as null and is skipped here.
    if (!item.item)
        return;
    if (item.caption)
        item.item->setText(Translate(item.caption));
    const TCommand* command = Description(item.name);
    if (const char* hint = item.hint ? item.hint : command ? command->hint : nullptr)
        setHint(item.item, hint);
}

// Three outcomes: a new name gets a new action, a placeholder keeps its action but takes the new
// description, and a command already built is returned untouched.
QAction* TCommandRegistry::add(const TCommand& command, bool placeholder) {
    Q_ASSERT(command.name && *command.name);
    const QString name = QLatin1String(command.name);
    auto existing = m_commands.find(name);
    if (existing != m_commands.end()) {
        // A placeholder for a command that is already built changes nothing, so the two may
        // be registered in either order; a command registered twice is a programming error.
        if (placeholder)
            return existing->action;
        Q_ASSERT_X(existing->placeholder, "TCommandRegistry::Register", command.name);
        if (!existing->placeholder)
            return existing->action;
    }

    QAction* action = existing != m_commands.end() ? existing->action : new QAction(this);
    action->setObjectName(name);
    action->setProperty("category", QLatin1String(command.category ? command.category : ""));
    action->setProperty("helpContext", command.helpContext);
    action->setData(command.tag);
    if (command.icon)
        action->setIcon(Icon(command.icon));
    QList<QKeySequence> keys;
    if (!command.shortcut.isEmpty() && !command.shortcutShownOnly)
        keys.append(command.shortcut);
    keys.append(command.secondaryShortcuts);
    action->setShortcuts(keys);
    // Radio items need a check mark even when the table does not ask for one, because an exclusive
    // group works only on checkable actions.
    action->setCheckable(command.checkable || command.groupIndex != 0);
    action->setChecked(command.checked);
    action->setVisible(command.visible);
    action->setEnabled(command.enabled && !placeholder);
    if (command.groupIndex != 0) {
        QActionGroup*& group = m_groups[command.groupIndex];
        if (!group) {
            group = new QActionGroup(this);
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
        }
        group->addAction(action);
    }
    // Shortcuts must work with the menus and tool bars hidden.
    if (m_window && !keys.isEmpty())
        m_window->addAction(action);

    Entry& entry = m_commands[name];
    if (existing == m_commands.end())
        m_order.append(name);
    // Copies the struct but not its texts: category, caption and hint are bare pointers read again
    // later, so they must outlive the registry, as literals do. The entry's update rule and
    // connection are left alone, so a rule set on a placeholder survives the takeover.
    entry.command = command;
    entry.action = action;
    entry.placeholder = placeholder;
    applyTexts(entry);
    return action;
}

QAction* TCommandRegistry::Register(const TCommand& command, std::function<void()> handler) {
    QAction* action = add(command, false);
    Entry& entry = m_commands[QLatin1String(command.name)];
    // Drops an earlier handler, if there is one, so a trigger never runs two. On a fresh entry the
    // connection is empty and this does nothing.
    QObject::disconnect(entry.connection);
    if (handler)
        entry.connection = connect(action, &QAction::triggered, this,
                                   [handler = std::move(handler)] { handler(); });
    return action;
}

QAction* TCommandRegistry::Register(const TCommand& command,
                                    std::function<void(bool checked)> handler) {
    QAction* action = add(command, false);
    Entry& entry = m_commands[QLatin1String(command.name)];
    QObject::disconnect(entry.connection);
    if (handler)
        entry.connection =
            connect(action, &QAction::triggered, this,
                    [handler = std::move(handler)](bool checked) { handler(checked); });
    return action;
}

QAction* TCommandRegistry::RegisterPlaceholder(const TCommand& command) {
    return add(command, true);
}

QAction* TCommandRegistry::MenuEntry(const QString& name, const char* caption, const char* hint) {
    QAction* command = Action(name);
    if (!command)
        return nullptr;
    auto* item = new QAction(this);
    item->setObjectName(name);
    // Copies the command's state onto the item. An item without its own caption also takes the
    // command's finished text, so a retranslated command updates it through the changed signal.
    auto follow = [item, command, ownCaption = caption != nullptr] {
        if (!ownCaption)
            item->setText(command->text());
        item->setEnabled(command->isEnabled());
        item->setVisible(command->isVisible());
        item->setCheckable(command->isCheckable());
        item->setChecked(command->isChecked());
        item->setIcon(command->icon());
    };
    follow();
    connect(command, &QAction::changed, item, follow);
    connect(command, &QAction::toggled, item, follow);
    // The item's own check mark flipped when it was chosen; the command's decides.
    connect(item, &QAction::triggered, command, [command, follow] {
        // Example: choosing a radio item that is already ticked unticks the item, which belongs to
        // no group, while the command stays ticked and emits no toggle; follow then restores the
        // mark.
        command->trigger();
        follow();
    });
    m_menuItems.append({item, caption, hint, name});
    applyItemTexts(m_menuItems.constLast());
    return item;
}

QAction* TCommandRegistry::Action(const QString& name) const {
    const auto it = m_commands.constFind(name);
    return it == m_commands.cend() ? nullptr : it->action;
}

QAction* TCommandRegistry::operator[](const QString& name) const {
    QAction* action = Action(name);
    Q_ASSERT_X(action, "TCommandRegistry", qPrintable(name));
    return action;
}

bool TCommandRegistry::IsPlaceholder(const QString& name) const {
    const auto it = m_commands.constFind(name);
    return it != m_commands.cend() && it->placeholder;
}

QList<QAction*> TCommandRegistry::Actions() const {
    QList<QAction*> actions;
    actions.reserve(m_order.size());
    for (const QString& name : m_order)
        actions.append(m_commands.value(name).action);
    return actions;
}

// The pointer leads into the hash, so it must not be kept across a later registration, which may
// move the entries.
const TCommand* TCommandRegistry::Description(const QString& name) const {
    const auto it = m_commands.constFind(name);
    return it == m_commands.cend() ? nullptr : &it->command;
}

QString TCommandRegistry::Category(const QString& name) const {
    const TCommand* c = Description(name);
    return c && c->category ? QLatin1String(c->category) : QString();
}

int TCommandRegistry::HelpContext(const QString& name) const {
    const TCommand* c = Description(name);
    return c ? c->helpContext : 0;
}

void TCommandRegistry::SetUpdateHandler(const QString& name, std::function<void(QAction*)> update) {
    auto it = m_commands.find(name);
    Q_ASSERT_X(it != m_commands.end(), "TCommandRegistry::SetUpdateHandler", qPrintable(name));
    if (it != m_commands.end())
        it->update = std::move(update);
}

void TCommandRegistry::UpdateAll() {
    for (const QString& name : std::as_const(m_order)) {
        const Entry& entry = m_commands[name];
        // Placeholders are skipped so that a rule cannot enable a command that has no handler yet.
        // Rules must not register commands, since that could change the list and the hash being
        // walked.
        if (entry.update && !entry.placeholder)
            entry.update(entry.action);
    }
}

void TCommandRegistry::RegisterWidget(const QString& name, QWidget* widget) {
    Q_ASSERT_X(!m_widgets.contains(name), "TCommandRegistry::RegisterWidget", qPrintable(name));
    m_widgets.insert(name, widget);
}

QWidget* TCommandRegistry::Widget(const QString& name) const {
    return m_widgets.value(name);
}

void TCommandRegistry::RegisterMenu(const QString& name, QMenu* menu) {
    Q_ASSERT_X(!m_menus.contains(name), "TCommandRegistry::RegisterMenu", qPrintable(name));
    m_menus.insert(name, menu);
}

QMenu* TCommandRegistry::Menu(const QString& name) const {
    return m_menus.value(name);
}

void TCommandRegistry::RetranslateAll() {
    for (const QString& name : std::as_const(m_order))
        applyTexts(m_commands[name]);
    for (const MenuItemText& item : std::as_const(m_menuItems))
        applyItemTexts(item);
    // Last, so that captions the controllers build in response are not overwritten by the loops
    // above.
    emit Retranslated();
}

void TCommandRegistry::UpdateWhenIdle() {
    if (m_updateWhenIdle)
        return;
    m_updateWhenIdle = true;
    QCoreApplication::instance()->installEventFilter(this);
}

bool TCommandRegistry::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::LanguageChange:
            // The application-wide filter sees the events of other objects too, so only the
            // window's own change counts.
            if (watched == m_window)
                RetranslateAll();
            break;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::FocusIn:
        case QEvent::WindowActivate:
            // Queued behind the events being handled: runs when they are done.
            if (m_updateWhenIdle && !m_updatePending) {
                m_updatePending = true;
                QTimer::singleShot(0, this, [this] {
                    // Cleared before the rules run, so that input arriving during them queues
                    // another pass; until then, the release and focus events of one click share
                    // this one.
                    m_updatePending = false;
                    UpdateAll();
                });
            }
            break;
        default:
            break;
    }
    // The base class returns false, so events are only observed here and still reach their target.
    return QObject::eventFilter(watched, event);
}
