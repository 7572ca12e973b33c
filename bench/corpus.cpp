// korimbe-corpus MIB FILE [SEED]: writes a corpus of about MIB mebibytes.
#include "bench/corpus.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MIB FILE [SEED]\n", argv[0]);
        return 2;
    }
    const std::size_t total = std::strtoull(argv[1], nullptr, 10) * 1024 * 1024;
    const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file) {
        std::perror(argv[2]);
        return 1;
    }
    korimbe::bench::CorpusGenerator generator(seed);
    std::string chunk;
    std::size_t written = 0;
    while (written < total) {
        chunk.clear();
        // The generator appends whole lines, so a chunk can run past the size asked for and the
        // file can end a little above total. Asking for at most 1 MiB at a time bounds the memory
        // used.
        generator.append(chunk, std::min<std::size_t>(1 << 20, total - written));
        if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) {
            std::perror(argv[2]);
            return 1;
        }
        // Counts what was really appended; the loop condition keeps total - written from wrapping
        // below zero.
        written += chunk.size();
    }
    // Buffered bytes may reach the disk only here, so a full disk can first show as a failed
    // close.
    if (std::fclose(file) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
