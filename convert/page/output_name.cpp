#include "convert/options.h"
#include "convert/run/conversion.h"

namespace korimbe {

std::string OutputFileName(std::string_view fileTitle, std::string_view extension,
                           std::string_view upperCaseExtension) {
    std::string name(fileTitle);
    name += pageExtension(extension, upperCaseExtension);
    return name;
}

}  // namespace korimbe
