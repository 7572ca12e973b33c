// A look at one row's page before it is made: the row's source converted
// with a setting that need not be saved, written to a folder of the
// program's own that lasts while it runs, and opened in the browser.
// Nothing is written to the output folder or to the settings files.
#pragma once

#include "convert/conversion.h"
#include "settings/setting.h"

// False, after a message saying why, when the page could not be made or opened.
bool previewRow(const korimbe::Setting& setting, const korimbe::ConversionItem& row);
