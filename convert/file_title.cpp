/*
 * Strips the folder before looking for the last dot, so a dot in a folder name does no harm:
 * "/d.x/a" gives "a".
 */
#include "convert/file_title.h"

namespace korimbe {

std::string fileTitle(std::string_view path) {
    if (const std::size_t slash = path.rfind('/'); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    if (const std::size_t dot = path.rfind('.'); dot != std::string_view::npos) path = path.substr(0, dot);
    return std::string(path);
}

}  // namespace korimbe
