/*
 * Loads the named setting once, then converts the rows in order with one shared converter,
 * stopping at the first failure.
 */
#include "convert/conversion.h"
#include "convert/row_converter.h"
#include "settings/settings_file.h"

namespace korimbe {

Status loadRunSetting(const std::string& programFolder, const std::string& settingName, Setting& runSetting) {
    Result<Lookup> lookup = SettingsFile(programFolder).find(settingName);
    if (!lookup) return lookup.failure();
    lookup.value().copyInto(runSetting);
    return success();
}

Status ConversionRun(const std::string& settingName, const std::string& outputFolder,
                     const std::vector<ConversionItem>& rows, const std::string& programFolder,
                     Setting& runSetting, ProgressReceiver& progress) {
    if (Status loaded = loadRunSetting(programFolder, settingName, runSetting); !loaded) return loaded;
    // Whole-number division: 3 rows give steps of 33, 99 in all, and more than 100 rows give 0.
    progress.stepSize(rows.empty() ? 0 : static_cast<int>(100 / rows.size()));
    const Result<DocumentForm> form = chooseDocumentForm(runSetting.mode);
    if (!form) return form.failure();
    RowConverter converter;
    for (const ConversionItem& row : rows) {
        // An empty source path ends the list: rows after it are skipped, yet the run still
        // succeeds.
        if (row.sourcePath.empty()) break;
        // Pages of earlier rows are already committed and stay; completed is not called.
        if (Status done = converter.convert(runSetting, form.value(), outputFolder, row); !done) return done;
        progress.stepDone();
    }
    progress.completed();
    return success();
}

}  // namespace korimbe
