// What the store's tests look at beyond its public operations.
#pragma once

#include <string>

#include "settings/messages.h"

namespace korimbe::detail::testing {

// The work file of the store in folder (ending with a separator); it exists
// only while a rewrite runs.
inline std::string workPath(const std::string& folder) { return folder + std::string(msg::kWorkFileName); }

}  // namespace korimbe::detail::testing
