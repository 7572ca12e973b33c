// korimbe-bench-convert SETTINGS_DIR NAME OUT_FOLDER FILE...: one conversion
// run, as the window makes it, for timing and peak memory of the engine as
// a whole process (the command line adds option parsing and encodings).
#include <cstdio>
#include <string>
#include <vector>

#include "convert/run/conversion.h"

namespace {

struct Quiet : korimbe::ProgressReceiver {
    void stepSize(int) override {}
    void stepDone() override {}
    void completed() override {}
};

std::string basename(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SETTINGS_DIR NAME OUT_FOLDER FILE...\n", argv[0]);
        return 2;
    }
    std::string settingsDir = argv[1];
    if (!settingsDir.ends_with('/')) settingsDir += '/';
    std::string outFolder = argv[3];
    if (!outFolder.ends_with('/')) outFolder += '/';
    std::vector<korimbe::ConversionItem> rows;
    for (int i = 4; i < argc; ++i) rows.push_back({argv[i], basename(argv[i]) + ".html", basename(argv[i])});
    korimbe::Setting setting;
    Quiet progress;
    const korimbe::Status done =
        korimbe::ConversionRun(argv[2], outFolder, rows, settingsDir, setting, progress);
    if (!done) {
        std::fwrite(done.message().data(), 1, done.message().size(), stderr);
        std::fputc('\n', stderr);
        return 1;
    }
    return 0;
}
