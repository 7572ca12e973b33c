// Converts rows with one loaded setting on one or more threads.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert/conversion.h"

namespace korimbe::cli {

struct RowFailure {
    std::size_t row;  // index in list order
    Failure failure;  // the core's
};

// Rows are started in list order. After a failure no further row is started;
// rows already running finish, so every document written is complete. The
// failure reported is the first in list order among the rows that ran. Rows
// writing the same output file run one after the other in list order, so the
// last of them wins as it would on one thread.
// Each thread keeps one converter, and its buffers, for all its rows; a large
// source is spread over the processors the row threads leave idle.
// onRowDone is called (from the worker thread) after each converted row.
std::optional<RowFailure> convertRows(const Setting& setting, DocumentForm form,
                                      const std::string& outputFolder,
                                      const std::vector<ConversionItem>& rows, int jobs,
                                      const std::function<void(std::size_t row)>& onRowDone);

}  // namespace korimbe::cli
