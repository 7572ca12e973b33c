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

}  // namespace ui::msg
