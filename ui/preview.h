// A look at one row's page before it is made: the row's source converted
// with a setting that need not be saved, written to a folder of the
// program's own that lasts while it runs, and opened in the browser.
// Nothing is written to the output folder or to the settings files.
#pragma once

#include <cstddef>

#include "convert/run/conversion.h"
#include "settings/setting.h"

// A source larger than this is previewed by its beginning, cut after a line feed.
inline constexpr std::size_t kPreviewBytes = 1024 * 1024;

// False, after a message saying why, when the page could not be made or
// opened; an opener that fails only later says so then.
bool previewRow(const korimbe::Setting& setting, const korimbe::ConversionItem& row);

// Removes the preview folder and its pages; safe on any thread (an interrupt's).
void removePreviewPages();
