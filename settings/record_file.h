// One file of the store's records, korim2.ini or korim3.ini, and the rules
// both follow: the lookup of a name and the rewrites through the work file
// korimwork. A record is START, then for the name and for each field the
// file stores (in the order of their positions) a label line and a value
// line, then END; the two files differ only in their fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "settings/setting.h"

namespace korimbe {

// The record of one file: the rows of kSettingFields it holds, name first, in
// record order.
struct RecordLayout {
    StoreFile file;
    std::string_view fileName;
    std::vector<int> rows;
    // A missing file holds no record (korim3.ini, which only a save creates);
    // otherwise it cannot be opened, as the installed korim2.ini.
    bool mayBeMissing;

    int valueCount() const { return static_cast<int>(rows.size()) - 1; }
};

const RecordLayout& recordLayout(StoreFile file);

// What one file says of a name: the first record whose name line is the
// name, and the values after it, up to the file's count.
struct RecordLookup {
    bool entered = false;             // such a record stands in the file
    int count = 0;                    // how many values it supplied
    std::vector<std::string> values;  // values[i] is value i+1 of the record

    // Found as a reader counts it: entered, and at least one value.
    bool found() const { return entered && count >= 1; }
};

class RecordFile {
public:
    // folder ends with a path separator (see programFolder()).
    RecordFile(std::string folder, StoreFile file);

    const RecordLayout& layout() const { return *m_layout; }
    std::string path() const;

    Result<RecordLookup> find(std::string_view name) const;

    // Appends the setting's record at the end readers see; a missing file is
    // created.
    Status appendRecord(const Setting& setting) const;
    // Exchanges the values of the first record of the setting's name, in place.
    Status replaceRecord(const Setting& setting) const;
    // Leaves out every record of the name. A missing file that may be missing
    // holds none: nothing is written.
    Status deleteRecord(std::string_view name) const;

    // "<file> がオープンできませんでした"
    Failure cannotOpen() const;

private:
    std::string m_folder;
    const RecordLayout* m_layout;
};

}  // namespace korimbe
