// One conversion run: every row of the list becomes one HTML page written
// with one named setting.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "convert/options.h"
#include "settings/setting.h"

namespace korimbe {

struct ConversionItem {
    std::string sourcePath;  // cp932 bytes on Windows; the platform's own bytes here
    std::string outputName;
    std::string pageTitle;  // UTF-8 text; a Shift_JIS page has it encoded, with references
    // Open descriptors of a command line's standard streams, or -1; they stay
    // the caller's. A source descriptor is read in place of sourcePath, which
    // then only names it in messages (and must not be empty). An output
    // descriptor takes the page as it is made, with no temporary file;
    // outputName then names it in messages, without the output folder.
    int sourceDescriptor = -1;
    int outputDescriptor = -1;
};

// Where the row's page goes: outputFolder + outputName, or the output name
// alone for an output descriptor.
std::string outputPathOf(const std::string& outputFolder, const ConversionItem& row);

// What a run reports, always on the thread that called it and in list order,
// whatever the number of rows converted at once.
class ProgressReceiver {
public:
    virtual ~ProgressReceiver() = default;
    virtual void stepSize(int step) = 0;  // 100 / rows, truncated (0 for no rows)
    virtual void stepDone() = 0;          // a row's page is committed
    virtual void completed() = 0;
    // A row whose source was read as code page 932 though it is valid UTF-8
    // holding sequences code page 932 lacks (probably meant as UTF-8):
    // before its rowSettled.
    virtual void sourceMisread(std::size_t row) { (void)row; }
    // Every row that was run, committed or failed, before its stepDone.
    virtual void rowSettled(std::size_t row, const Status& result) {
        (void)row;
        (void)result;
    }
    // While rows run on other threads, called about every 50 ms: a window
    // can repaint here.
    virtual void waiting() {}
};

struct RowFailure {
    std::size_t row;  // index in list order
    Failure failure;
};

struct RunOptions {
    unsigned jobs = 1;       // rows converted at the same time
    bool keepGoing = false;  // after a failing row, convert and commit the later rows too
    // Rows run on pool threads even one at a time: the calling thread only
    // commits pages and reports, and gets waiting() calls (a window that
    // must repaint while it runs).
    bool offCallingThread = false;
    // Set from another thread (or from waiting()) to stop the run: no row
    // starts or is committed after it, and a row being converted stops at its
    // next chunk, its page removed. Pages committed before it stay.
    const std::atomic<bool>* stop = nullptr;
    bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }
};

// The processors this process may run on (its affinity mask, so that a
// process confined with taskset uses only those), at least 1.
unsigned processorCount();

// Copies the values the settings file supplies for settingName into
// runSetting (positions above k keep their values; a missing record changes
// nothing). The value tells whether a record of that name supplied values.
Result<bool> loadRunSetting(const std::string& programFolder, const std::string& settingName,
                            Setting& runSetting);

// The progress step of a run over rows: 100 / rows, truncated, 0 for none.
int stepSizeFor(std::size_t rows);

// The rows of a run with the options of its loaded setting, up to the first empty source
// path. Pages are committed in list order; after a failing row no page of a
// later row is committed (unless keepGoing), so any number of jobs leaves the
// pages one job leaves. Rows whose outputs or sources are the same file run
// one after the other in list order. Leftover temporary files of the pages
// are removed first. The failures come back in list order: at most one
// without keepGoing.
std::vector<RowFailure> convertRows(const ConversionOptions& conversion, const std::string& outputFolder,
                                    const std::vector<ConversionItem>& rows, const RunOptions& options,
                                    ProgressReceiver& progress);

// Converts one row into outputPathOf(outputFolder, row): refuses a row whose
// output is its own source, opens the source, then the output, writes head,
// body and tail, and commits the page. On a failure nothing of it is left.
Status convertRow(const ConversionOptions& options, const std::string& outputFolder,
                  const ConversionItem& row);

// The whole run: loadRunSetting, step size, conversionOptions (the mode
// message, or a value that cannot be read), convertRows, completion.
// Gives the first failure in list order; pages already committed stay
// complete.
Status ConversionRun(const std::string& settingName, const std::string& outputFolder,
                     const std::vector<ConversionItem>& rows, const std::string& programFolder,
                     Setting& runSetting, ProgressReceiver& progress, const RunOptions& options = {});

// Output name from a file title and the extension fields.
std::string OutputFileName(std::string_view fileTitle, std::string_view extension,
                           std::string_view upperCaseExtension);

}  // namespace korimbe
