// What the window's own messages say, UTF-8. The store's and the run's texts
// come from the core (settings/messages.h, convert/messages.h) as failures.
#pragma once

#include <string>

namespace korimbe {
struct FieldInfo;
}

namespace ui::msg {

std::string chooseSettingToChange();                              // Change settings with no setting selected
std::string plainModeIgnoresLayout();                             // a plain mode chosen on the Mode page
std::string optionNotSet(const std::string& word);                // OK with an option of the Mode page unset
std::string invalidStoredValue(const korimbe::FieldInfo& field);  // a value no control can show
std::string enterOutputName();                                    // the item edit dialog with no page name
std::string cannotOpenOutputFolder();
std::string cannotMakePreviewFolder();
std::string cannotOpenPreview();
std::string previewCut(
    const std::string& title);  // the preview window's title when only the beginning is shown

std::string pagesMade(int pages);          // the completion box's count
std::string stoppedAfter(int pages);       // a run stopped with 中止
std::string stopping();                    // the progress window once 中止 was pressed
std::string rowsDone(int done, int rows);  // the progress window's count
std::string pagesExist(int pages);         // before a run that overwrites pages
std::string dontAskAgain();
std::string createOutputFolder(const std::string& folder);
std::string cannotCreateOutputFolder(const std::string& folder);
std::string noFolder(const std::string& folder);
std::string folderAdded(int added, int skipped, const std::string& patterns);
std::string askBeforeOverwriting();  // the window's menu item that turns the question on or off
std::string addFolder();             // the menu item of the list and the window

}  // namespace ui::msg
