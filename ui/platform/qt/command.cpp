/*
 * Wraps one QAction per command. The constructor creates the action and the destructor deletes it;
 * the methods between forward to it, with texts converted by qt::text and qt::utf8 on the way.
 * Shortcuts come from a fixed set, and handlers are connected to the action's triggered signal.
 */
#include "ui/platform/command.h"

#include <QAction>
#include <QKeySequence>

#include "ui/platform/qt/command.h"
#include "ui/platform/qt/text.h"

namespace plat {

Command::Command(std::string name, const std::string& text)
    : m_name(std::move(name)), m_backend(std::make_unique<Backend>()) {
    m_backend->action = new QAction(qt::text(text));
    m_backend->action->setObjectName(qt::text(m_name));
}

// The action is created without a parent, so nothing else frees it. Qt takes a deleted action off
// the widgets it was added to.
Command::~Command() { delete m_backend->action; }

std::string Command::text() const { return qt::utf8(m_backend->action->text()); }
bool Command::isEnabled() const { return m_backend->action->isEnabled(); }
void Command::setEnabled(bool enabled) { m_backend->action->setEnabled(enabled); }
bool Command::isCheckable() const { return m_backend->action->isCheckable(); }
void Command::setCheckable(bool checkable) { m_backend->action->setCheckable(checkable); }
bool Command::isChecked() const { return m_backend->action->isChecked(); }
void Command::setChecked(bool checked) { m_backend->action->setChecked(checked); }

void Command::setShortcut(Shortcut shortcut) {
    QAction* a = m_backend->action;
    switch (shortcut) {
        case Shortcut::None:
            a->setShortcut(QKeySequence());
            break;
        case Shortcut::F1:
            a->setShortcut(QKeySequence(Qt::Key_F1));
            break;
        case Shortcut::CtrlShiftO:
            a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
            break;
    }
    a->setShortcutContext(Qt::WindowShortcut);
}

// Calls add up: a second handler runs after the first. The handler is called unchecked, so it must
// not be empty.
void Command::onTriggered(std::function<void()> handler) {
    QObject::connect(m_backend->action, &QAction::triggered, m_backend->action,
                     [handler = std::move(handler)] { handler(); });
}

void Command::trigger() { m_backend->action->trigger(); }

}  // namespace plat
