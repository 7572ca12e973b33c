#include "ui/preview.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ui/messages.h"
#include "ui/platform/desktop.h"
#include "ui/platform/message_box.h"

bool previewRow(const korimbe::Setting& setting, const korimbe::ConversionItem& row) {
    const auto options = korimbe::conversionOptions(setting, setting.name);
    if (!options) {
        plat::messageBox(options.failure());
        return false;
    }
    // Removed when the program ends; the browser may read a page at any time before.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/korimbe-preview-XXXXXX"));
    if (!folder.isValid()) {
        plat::messageBox(ui::msg::cannotMakePreviewFolder());
        return false;
    }
    // A new name each time, so a browser never shows a page it kept from before.
    static int count = 0;
    korimbe::ConversionItem page = row;
    const QString name = QStringLiteral("preview%1.html").arg(++count);
    page.outputName = name.toStdString();
    const korimbe::Status made = korimbe::convertRow(
        options.value(), QFile::encodeName(folder.path() + QLatin1Char('/')).toStdString(), page);
    if (!made) {
        plat::messageBox(made.failure());
        return false;
    }
    if (!plat::openUrl(QUrl::fromLocalFile(folder.filePath(name)))) {
        plat::messageBox(ui::msg::cannotOpenPreview());
        return false;
    }
    return true;
}
