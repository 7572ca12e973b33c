// One conversion run: every row of the list becomes one HTML page written
// with one named setting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/result.h"
#include "settings/setting.h"

namespace korimbe {

struct ConversionItem {
    std::string sourcePath;  // cp932 bytes on Windows; the platform's own bytes here
    std::string outputName;
    std::string pageTitle;  // cp932 bytes, copied into <TITLE> unchanged
};

class ProgressReceiver {
public:
    virtual ~ProgressReceiver() = default;
    virtual void stepSize(int step) = 0;  // 100 / rows, truncated (0 for no rows)
    virtual void stepDone() = 0;
    virtual void completed() = 0;
};

enum class DocumentForm { StyleSheet, LineBreaks, Paragraphs, Divisions };

// Form for Setting.mode "1".."4"; the mode message for anything else.
Result<DocumentForm> chooseDocumentForm(std::string_view mode);

// Copies the values the settings file supplies for settingName into
// runSetting (positions above k keep their values; a missing record changes
// nothing).
Status loadRunSetting(const std::string& programFolder, const std::string& settingName, Setting& runSetting);

// Converts one row into outputFolder + row.outputName: refuses a row whose
// output is its own source, opens the source, then the output, writes head,
// body and tail. On a write error the partial output is removed.
Status convertRow(const Setting& setting, DocumentForm form, const std::string& outputFolder,
                  const ConversionItem& row);

// The whole run: loadRunSetting, step size, form, each row in order until the
// first empty source path, completion. Stops at the first failure; documents
// already finished stay complete.
Status ConversionRun(const std::string& settingName, const std::string& outputFolder,
                     const std::vector<ConversionItem>& rows, const std::string& programFolder,
                     Setting& runSetting, ProgressReceiver& progress);

// Output name from a file title and the extension fields.
std::string OutputFileName(std::string_view fileTitle, std::string_view extension,
                           std::string_view upperCaseExtension);

}  // namespace korimbe
