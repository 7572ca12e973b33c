#include <QPixmap>

#include "res/templates.h"

namespace res {

QString loadString(int id) { return QString::fromUtf8(stringText(id)); }

}  // namespace res

// Q_INIT_RESOURCE must stand outside any namespace: the resources of a static
// library are only registered when something asks for them.
static void initResources() { Q_INIT_RESOURCE(resources); }

QIcon res::loadIcon(int id) {
    static const bool once = (initResources(), true);
    (void)once;
    if (id == kAppIcon) return QIcon(QPixmap(QStringLiteral(":/res/icon128.xpm")));
    return {};
}
