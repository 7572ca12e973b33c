/*
 * Hands the platform's program folder and path separator on to the store.
 */
#include "settings/program_folder.h"

#include "os/path.h"
#include "os/program_folder.h"

namespace korimbe {

const char kPathSeparator[] = {os::kSeparator, '\0'};

std::string programFolder() { return os::programFolder(); }

}  // namespace korimbe
