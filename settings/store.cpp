#include "settings/store.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "os/file.h"
#include "os/replace_file.h"
#include "settings/messages.h"
#include "settings/name_list.h"
#include "settings/work_file.h"

namespace korimbe {

namespace {

StoreFailure refusal(StoreError kind, std::string message) {
    StoreFailure failure;
    failure.message = std::move(message);
    failure.kind = kind;
    return failure;
}

StoreFailure storeFailed(const Failure& failure) { return {failure, StoreError::StoreFailed}; }

// Memory that runs out between the files' own reads and rewrites (which
// report their file) fails the update of the settings file.
StoreFailure outOfMemory() { return storeFailed(msg::updateFailure(msg::kSettingsFileName, ENOMEM)); }

// What the files say of a name, read under the lock; reading all three
// first also means a file that cannot be read fails before any is written.
struct Presence {
    bool listed = false;
    bool recorded = false;
    bool hasOptions = false;  // korim3.ini holds a record of the name
};

StoreResult<Presence> presence(const std::string& folder, std::string_view name) {
    const auto names = NameList(folder).load();
    if (!names) return storeFailed(names.failure());
    // A record that stops before its first value still holds the name: the
    // lookups stop at it, so it is replaced, never shadowed by a second one.
    const auto lookup = RecordFile(folder, StoreFile::Settings).find(name);
    if (!lookup) return storeFailed(lookup.failure());
    const auto options = RecordFile(folder, StoreFile::Options).find(name);
    if (!options) return storeFailed(options.failure());
    const auto& list = names.value();
    return Presence{std::find(list.begin(), list.end(), name) != list.end(), lookup.value().entered,
                    options.value().entered};
}

}  // namespace

StoreResult<std::monostate> checkSettingName(std::string_view name) {
    if (name == kDefaultSettingName) return refusal(StoreError::BuiltInName, msg::chooseAnotherName());
    if (name.empty()) return refusal(StoreError::EmptyName, msg::enterSettingName());
    if (Status readsBack = SettingsFile::checkName(name); !readsBack)
        return refusal(StoreError::WouldNotReadBack, readsBack.message());
    return std::monostate{};
}

namespace {

// The record to write: name in its place, the reserved field as its default.
StoreResult<Setting> recordToWrite(std::string_view name, Setting record) {
    record.name = std::string(name);
    for (const FieldInfo& field : kSettingFields) {
        if (field.page == SettingPage::None && field.member != &Setting::name)
            record.*field.member = std::string(field.defaultValue);
    }
    if (Status readsBack = SettingsFile::checkReadsBack(record); !readsBack)
        return refusal(StoreError::WouldNotReadBack, readsBack.message());
    return record;
}

// Whether a file the save or delete rewrites may change; refused with the
// message its own rewrite would give (an append cannot open it, a rewrite
// cannot replace it), before any file is written.
Status mayRewrite(const std::string& path, std::string_view fileName, bool appending) {
    const os::Outcome writable = os::writableOrMissing(path);
    if (writable) return success();
    const int error = writable.error().code;
    return appending ? msg::cannotOpenStoreFile(fileName, error) : msg::updateFailure(fileName, error);
}

// A file as it stood before the first rewrite, to put back when a later
// file of the same save or delete fails (a full disk), so that the change
// is whole or absent in all three files.
struct Earlier {
    std::string fileName;
    detail::RawFile old;
};

Result<Earlier> keep(const std::string& folder, std::string_view fileName) {
    Result<detail::RawFile> old = detail::readRaw(folder + std::string(fileName), fileName);
    if (!old) return old.failure();
    return Earlier{std::string(fileName), std::move(old.value())};
}

// Puts back what the files held, the latest first; the failure that called
// for it is what the caller reports.
StoreFailure putBack(const std::string& folder, const std::vector<Earlier>& files, const Failure& failure) {
    const int error = errno;
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        if (file->old.missing) {
            (void)os::removeFile(folder + file->fileName);
        } else {
            (void)detail::WorkFile(folder, file->fileName).commitBytes(file->old.bytes);
        }
    }
    errno = error;
    return storeFailed(failure);
}

// Under the lock: a listed name replaces its record, a new one is appended
// to both files, an unlisted record is replaced and its name listed again.
//
// korim3.ini comes first. Its record is read only for a setting that
// korim2.ini holds, so before the korim2.ini record is written it changes
// nothing a reader sees, and a crash between the files leaves every setting
// readable and every record of korim2.ini whole: at worst a replaced setting
// has its new options with its old values, or a new name has options nobody
// reads, which its next save replaces. A failure that is reported puts the
// earlier files back.
StoreResult<SaveOutcome> write(const std::string& folder, const Setting& record, const Presence& is) {
    if (is.listed && !is.recorded) return refusal(StoreError::NotFound, msg::settingNotFound(record.name));
    const RecordFile options(folder, StoreFile::Options);
    const SettingsFile file(folder);
    const NameList names(folder);
    if (Status may = mayRewrite(options.path(), msg::kOptionsFileName, !is.hasOptions); !may)
        return storeFailed(may.failure());
    if (Status may = mayRewrite(file.path(), msg::kSettingsFileName, !is.recorded); !may)
        return storeFailed(may.failure());
    if (!is.listed) {
        if (Status may = mayRewrite(names.path(), msg::kNameListFileName, true); !may)
            return storeFailed(may.failure());
    }

    std::vector<Earlier> written;
    for (std::string_view fileName : {msg::kOptionsFileName, msg::kSettingsFileName}) {
        Result<Earlier> earlier = keep(folder, fileName);
        if (!earlier) return storeFailed(earlier.failure());
        written.push_back(std::move(earlier.value()));
    }
    const Status optionsWritten =
        is.hasOptions ? options.replaceRecord(record) : options.appendRecord(record);
    if (!optionsWritten) return storeFailed(optionsWritten.failure());
    const Status recordWritten = is.recorded ? file.replaceRecord(record) : file.appendRecord(record);
    if (!recordWritten) return putBack(folder, {written.front()}, recordWritten.failure());
    if (is.listed) return SaveOutcome::Replaced;
    if (Status listed = names.appendName(record.name); !listed)
        return putBack(folder, written, listed.failure());
    return SaveOutcome::New;
}

}  // namespace

StoreResult<SaveOutcome> saveSettingAs(const std::string& folder, std::string_view name,
                                       const Setting& setting, std::chrono::milliseconds lockTimeout) {
    return detail::withinMemory(
        [&]() -> StoreResult<SaveOutcome> {
            if (auto check = checkSettingName(name); !check) return check.failure();
            const auto record = recordToWrite(name, setting);
            if (!record) return record.failure();

            auto lock = FolderLock::acquire(folder, lockTimeout);
            if (!lock) return storeFailed(lock.failure());
            const auto found = presence(folder, name);
            if (!found) return found.failure();
            return write(folder, record.value(), found.value());
        },
        [&] { return outOfMemory(); });
}

StoreResult<SaveOutcome> editSetting(const std::string& folder, std::string_view name,
                                     const std::function<void(Setting&)>& edit,
                                     std::chrono::milliseconds lockTimeout) {
    return detail::withinMemory(
        [&]() -> StoreResult<SaveOutcome> {
            if (auto check = checkSettingName(name); !check) return check.failure();
            auto lock = FolderLock::acquire(folder, lockTimeout);
            if (!lock) return storeFailed(lock.failure());
            const auto found = presence(folder, name);
            if (!found) return found.failure();

            Setting setting;
            for (const FieldInfo& field : kSettingFields)
                setting.*field.member = std::string(field.defaultValue);
            const SettingsFile file(folder);
            for (std::string_view source : {kDefaultSettingName, name}) {
                const auto stored = file.find(source);
                if (!stored) return storeFailed(stored.failure());
                stored.value().copyInto(setting);
            }
            edit(setting);
            const auto record = recordToWrite(name, std::move(setting));
            if (!record) return record.failure();
            return write(folder, record.value(), found.value());
        },
        [&] { return outOfMemory(); });
}

StoreResult<std::monostate> deleteSetting(const std::string& folder, std::string_view name,
                                          std::chrono::milliseconds lockTimeout) {
    return detail::withinMemory(
        [&]() -> StoreResult<std::monostate> {
            if (name == kDefaultSettingName) return refusal(StoreError::BuiltInName, msg::cannotDelete(name));
            auto lock = FolderLock::acquire(folder, lockTimeout);
            if (!lock) return storeFailed(lock.failure());
            const auto found = presence(folder, name);
            if (!found) return found.failure();
            if (!found.value().listed && !found.value().recorded)
                return refusal(StoreError::NotFound, msg::settingNotFound(name));
            // The record first, then the name: a failure in between leaves a listed
            // name without a record, which the lookups report. The options go last,
            // once nothing reads them: removed first, a failure after them would
            // leave the setting with its options silently reset.
            // A later file that may not change would stop the delete half done: it
            // stops before the first rewrite instead.
            if (Status may = mayRewrite(NameList(folder).path(), msg::kNameListFileName, false); !may)
                return storeFailed(may.failure());
            if (found.value().hasOptions) {
                if (Status may = mayRewrite(RecordFile(folder, StoreFile::Options).path(),
                                            msg::kOptionsFileName, false);
                    !may)
                    return storeFailed(may.failure());
            }
            std::vector<Earlier> written;
            for (std::string_view fileName : {msg::kSettingsFileName, msg::kNameListFileName}) {
                Result<Earlier> earlier = keep(folder, fileName);
                if (!earlier) return storeFailed(earlier.failure());
                written.push_back(std::move(earlier.value()));
            }
            if (Status record = SettingsFile(folder).deleteRecord(name); !record)
                return storeFailed(record.failure());
            if (Status listed = NameList(folder).deleteName(name); !listed)
                return putBack(folder, {written.front()}, listed.failure());
            if (found.value().hasOptions) {
                if (Status options = RecordFile(folder, StoreFile::Options).deleteRecord(name); !options)
                    return putBack(folder, written, options.failure());
            }
            return std::monostate{};
        },
        [&] { return outOfMemory(); });
}

}  // namespace korimbe
