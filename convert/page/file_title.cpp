#include "convert/page/file_title.h"

#include "os/path.h"

namespace korimbe {

std::string fileTitle(std::string_view path) {
    path = os::fileNameOf(path);
    if (const std::size_t dot = path.rfind('.'); dot != std::string_view::npos) path = path.substr(0, dot);
    return std::string(path);
}

}  // namespace korimbe
