// The engine's options of a setting made by a test: the mode follows form,
// and the fields of korim3.ini the test left empty take their defaults, as
// the lookup gives them a setting without its options.
#pragma once

#include <stdexcept>
#include <string>

#include "convert/options.h"
#include "settings/setting.h"

namespace korimbe::testing {

inline ConversionOptions engineOptions(Setting s, DocumentForm form = DocumentForm::Divisions) {
    static constexpr const char* kModes[] = {"1", "2", "3", "4"};
    s.mode = kModes[static_cast<int>(form)];
    for (const FieldInfo& field : kSettingFields) {
        if (field.stored.file == StoreFile::Options && (s.*field.member).empty())
            s.*field.member = std::string(field.defaultValue);
    }
    Result<ConversionOptions> options = conversionOptions(s, s.name);
    if (!options) throw std::invalid_argument(options.message());
    return options.value();
}

}  // namespace korimbe::testing
