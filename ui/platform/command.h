// Commands of a window's menus: a text, whether it may be chosen, an
// optional check mark and shortcut, and what choosing it does. A dialog owns
// its commands (CDialog::addCommand); the window's own context menu lists
// them in order, and popUpMenu shows any of them elsewhere.
//
//   plat::Command& open = addCommand("openOutputFolder", "出力フォルダを開く");
//   open.onTriggered([this] { OnOpenOutputFolder(); });
//   open.setEnabled(false);
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/platform/modal_hook.h"

namespace plat {

enum class Shortcut { None, F1, CtrlShiftO };

class Command {
public:
    // name identifies the command to tests (the objectName on Qt).
    Command(std::string name, const std::string& text);
    ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    const std::string& name() const { return m_name; }
    std::string text() const;
    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool isCheckable() const;
    void setCheckable(bool checkable);
    bool isChecked() const;
    void setChecked(bool checked);
    // Works while the focus is anywhere in the command's window.
    void setShortcut(Shortcut shortcut);
    void onTriggered(std::function<void()> handler);
    // As the user's choice: a checkable command changes its mark first; a
    // disabled command does nothing.
    void trigger();

    struct Backend;
    Backend& backend() const { return *m_backend; }

private:
    std::string m_name;
    std::unique_ptr<Backend> m_backend;
};

// A pop-up menu: its commands in order; a null entry is a separator.
struct Menu {
    std::vector<Command*> items;
};

// A pop-up menu as a ModalHook answer sees it while it is shown: choose a
// command by its name, or nothing. The chosen command runs once the menu has
// closed, as a user's choice would (a disabled one does nothing).
class MenuPrompt : public Prompt {
public:
    explicit MenuPrompt(const Menu& menu) : m_menu(menu) {}
    const Menu& menu() const { return m_menu; }
    // The names in order, "" for a separator.
    std::vector<std::string> names() const;
    // False when the menu has no command of that name.
    bool choose(const std::string& name);
    Command* chosen() const { return m_chosen; }

    std::string promptDescription() const override;
    void answerByDefault() override { m_chosen = nullptr; }

private:
    const Menu& m_menu;
    Command* m_chosen = nullptr;
};

}  // namespace plat
