// The QAction behind a plat::Command, for the Qt backend and its tests.
#pragma once

#include "ui/platform/command.h"

class QAction;

namespace plat {

struct Command::Backend {
    QAction* action = nullptr;
};

namespace qt {
inline QAction* action(const Command& command) { return command.backend().action; }
}  // namespace qt

}  // namespace plat
