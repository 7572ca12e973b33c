// Throughput of the code page 932 converter on the generated corpus: decoding
// to UTF-8, and encoding that back exactly and with references.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/corpus.h"
#include "cp932/cp932.h"

namespace korimbe {
namespace {

constexpr std::size_t kCorpusBytes = 16u << 20;

const std::string& corpus() {
    static const std::string text = [] {
        std::string out;
        bench::CorpusGenerator(1).append(out, kCorpusBytes);
        return out;
    }();
    return text;
}

// The corpus's characters without the U+FFFD of its undefined bytes, so that
// it encodes exactly.
const std::string& corpusUtf8() {
    static const std::string text = [] {
        const std::string decoded = cp932::decode(corpus()).utf8;
        const std::string_view replacement = "\uFFFD";
        std::string out;
        out.reserve(decoded.size());
        for (std::size_t at = 0; at < decoded.size();) {
            const std::size_t next = std::min(decoded.find(replacement, at), decoded.size());
            out.append(decoded, at, next - at);
            at = next + replacement.size();
        }
        return out;
    }();
    return text;
}

void Decode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(cp932::decode(corpus()).utf8.data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus().size()));
}
BENCHMARK(Decode)->Unit(benchmark::kMillisecond);

// Block by block into one buffer, as a stream would decode.
void DecodeBlocks(benchmark::State& state) {
    constexpr std::size_t kBlock = 64 * 1024;
    const std::string_view text = corpus();
    std::string out;
    for (auto _ : state) {
        for (std::size_t at = 0; at < text.size(); at += kBlock) {
            out.clear();
            cp932::decodeAppend(text.substr(at, kBlock), out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DecodeBlocks)->Unit(benchmark::kMillisecond);

void Encode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(cp932::encode(corpusUtf8()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpusUtf8().size()));
}
BENCHMARK(Encode)->Unit(benchmark::kMillisecond);

void EncodeWithReferences(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(cp932::encodeWithReferences(corpusUtf8()).data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpusUtf8().size()));
}
BENCHMARK(EncodeWithReferences)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korimbe

BENCHMARK_MAIN();
