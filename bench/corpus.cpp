// korimbe-corpus [--prose] MIB FILE [SEED]: writes a corpus of about MIB
// mebibytes; --prose the short lines of ProseCorpusGenerator.
#include "bench/corpus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/prose_corpus.h"

namespace {

// Returns the process's exit code: 1 when the open, a write or the close fails.
template <class Generator>
int write(Generator& generator, std::size_t total, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::perror(path);
        return 1;
    }
    std::string chunk;
    std::size_t written = 0;
    while (written < total) {
        chunk.clear();
        // A chunk can overshoot by part of a line; counting its real size lets the next make up
        // for it: of 2 MiB, a first chunk of 1048600 bytes leaves 1048552.
        generator.append(chunk, std::min<std::size_t>(1 << 20, total - written));
        if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) {
            std::perror(path);
            return 1;
        }
        written += chunk.size();
    }
    // Buffered bytes are written here, so a full disk may show only now.
    if (std::fclose(file) != 0) {
        std::perror(path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool prose = argc > 1 && std::strcmp(argv[1], "--prose") == 0;
    if (prose) {
        // Drops the option, so that MIB is argv[1] in both forms.
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [--prose] MIB FILE [SEED]\n", argv[0]);
        return 2;
    }
    const std::size_t total = std::strtoull(argv[1], nullptr, 10) * 1024 * 1024;
    // Without SEED, CorpusGenerator starts from 1 each time and repeats its corpus.
    const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    if (prose) {
        korimbe::bench::ProseCorpusGenerator generator(seed);
        return write(generator, total, argv[2]);
    }
    korimbe::bench::CorpusGenerator generator(seed);
    return write(generator, total, argv[2]);
}
