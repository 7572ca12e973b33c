// The dialog templates (dialog_templates.h) and the string and icon
// resources by number, as Qt types.
#pragma once

#include <QIcon>
#include <QString>

#include "res/dialog_templates.h"

namespace res {

// String resource, UTF-8; empty when there is none.
QString loadString(int id);

// Icon resource; a null icon when there is none.
QIcon loadIcon(int id);

}  // namespace res
