// The Qt box behind a plat::MessagePrompt, for the Qt backend and its tests.
#pragma once

#include <QMessageBox>

#include "ui/platform/message_box.h"

namespace plat::detail {

class MessageBackend : public QMessageBox {
    Q_OBJECT
public:
    using QMessageBox::QMessageBox;
};

}  // namespace plat::detail
