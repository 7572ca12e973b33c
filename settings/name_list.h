// The name list korim1.ini: one setting name per line, in order of addition.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace korimbe {

class NameList {
public:
    explicit NameList(std::string programFolder);

    std::string path() const;  // folder + "korim1.ini"

    Result<std::vector<std::string>> load() const;
    Status appendName(std::string_view name) const;
    Status deleteName(std::string_view name) const;

private:
    std::string m_folder;
};

}  // namespace korimbe
