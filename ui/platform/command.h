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

}  // namespace plat
