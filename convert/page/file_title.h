// The title a row takes from its source file: the file name without its
// folder and without the part from its last dot on ("/d/a.b.txt" gives "a.b",
// ".profile" gives an empty title).
#pragma once

#include <string>
#include <string_view>

namespace korimbe {

std::string fileTitle(std::string_view path);

}  // namespace korimbe
