// The rules of saving and deleting a named setting, for every front end: the
// refusals come first and change nothing; then, holding the folder's lock,
// the settings file and the name list are brought up to date together.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.h"
#include "settings/folder_lock.h"
#include "settings/setting.h"
#include "settings/settings_file.h"

namespace korimbe {

enum class StoreError {
    BuiltInName,       // the built-in setting may not be overwritten or deleted
    EmptyName,         // a setting needs a name
    WouldNotReadBack,  // a field (the name included) would not read back as written
    NotFound,          // no record carries the name (delete: nor does the name list)
    StoreFailed,       // a file could not be read, written or replaced; nothing changed
};

// The message and, for StoreFailed, the file and the system's reason behind it.
struct StoreFailure : Failure {
    StoreError kind = StoreError::StoreFailed;
};

template <class T>
using StoreResult = Result<T, StoreFailure>;

// The refusals of a name to save under, in this order: the built-in name, an
// empty name, a name that would read as a marker or a label.
StoreResult<std::monostate> checkSettingName(std::string_view name);

// Saves setting under name (its own name field is not used; the reserved
// field is written as its default). korim3.ini gets the options first (its
// record of the name replaced, or appended, a missing file created), then a
// listed name replaces its korim2.ini record, a new one is appended to
// korim2.ini and korim1.ini; a record whose name is missing from the
// list is replaced and the name listed again (New). A listed name without a
// record is refused as NotFound: replacing it would save nothing.
StoreResult<SaveOutcome> saveSettingAs(const std::string& folder, std::string_view name,
                                       const Setting& setting,
                                       std::chrono::milliseconds lockTimeout = kLockTimeout);

// The same for a change of some fields, read and written under the lock: the
// setting saved is the stored one of name (for a new name, the built-in
// setting's values), completed from the fields' defaults where its record
// ends early, as edit changes it.
StoreResult<SaveOutcome> editSetting(const std::string& folder, std::string_view name,
                                     const std::function<void(Setting&)>& edit,
                                     std::chrono::milliseconds lockTimeout = kLockTimeout);

// Deletes the record, the listed name and then the options; refuses the
// built-in name, and a name that neither korim2.ini nor korim1.ini holds
// (NotFound, nothing written).
StoreResult<std::monostate> deleteSetting(const std::string& folder, std::string_view name,
                                          std::chrono::milliseconds lockTimeout = kLockTimeout);

}  // namespace korimbe
