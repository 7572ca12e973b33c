// What the window's own messages say. The store's and the run's texts come
// from the core (settings/messages.h, convert/messages.h) as failures.
#pragma once

#include <QString>

namespace korimbe {
struct FieldInfo;
}

namespace ui::msg {

QString chooseSettingToChange();                              // Change settings with no setting selected
QString plainModeIgnoresLayout();                             // a plain mode chosen on the Mode page
QString optionNotSet(const QString& word);                    // OK with an option of the Mode page unset
QString invalidStoredValue(const korimbe::FieldInfo& field);  // a value no control can show
QString enterOutputName();                                    // the item edit dialog with no page name
QString cannotOpenOutputFolder();
QString cannotMakePreviewFolder();
QString cannotOpenPreview();
QString previewCut(const QString& title);  // the preview window's title when only the beginning is shown

QString pagesMade(int pages);          // the completion box's count
QString stoppedAfter(int pages);       // a run stopped with 中止
QString stopping();                    // the progress window once 中止 was pressed
QString rowsDone(int done, int rows);  // the progress window's count
QString pagesExist(int pages);         // before a run that overwrites pages
QString dontAskAgain();
QString createOutputFolder(const QString& folder);
QString cannotCreateOutputFolder(const QString& folder);
QString noFolder(const QString& folder);
QString folderAdded(int added, int skipped, const QString& patterns);
QString askBeforeOverwriting();  // the window's menu item that turns the question on or off
QString addFolder();             // the menu item of the list and the window

}  // namespace ui::msg
