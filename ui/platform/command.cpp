// What every backend's menus share: the prompt a test answers.
#include "ui/platform/command.h"

namespace plat {

std::vector<std::string> MenuPrompt::names() const {
    std::vector<std::string> out;
    out.reserve(m_menu.items.size());
    // A separator keeps its place as "", so an index here is also an index into the menu's items.
    for (const Command* c : m_menu.items) out.push_back(c ? c->name() : std::string());
    return out;
}

// Only records the command and does not run it. The first match wins; an unknown name leaves an
// earlier choice standing.
bool MenuPrompt::choose(const std::string& name) {
    for (Command* c : m_menu.items) {
        if (c && c->name() == name) {
            m_chosen = c;
            return true;
        }
    }
    return false;
}

std::string MenuPrompt::promptDescription() const {
    std::string text = "menu (";
    bool first = true;
    for (const std::string& name : names()) {
        // Separators are left out: "open", null, "copy" gives "menu (open, copy)".
        if (name.empty()) continue;
        text += (first ? "" : ", ") + name;
        first = false;
    }
    return text + ")";
}

}  // namespace plat
