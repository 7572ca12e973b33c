// Throughput of the engine on the generated corpus: the character loop with
// escaping, widening and line forms over in-memory blocks (per mode, all
// options on, and mode 1 with all off), and whole rows file to file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/corpus.h"
#include "bench/prose_corpus.h"
#include "convert/pass/line_assembler.h"
#include "convert/run/conversion.h"
#include "convert/run/row_converter.h"
#include "cp932/cp932.h"
#include "cp932/isa.h"

namespace korimbe {
namespace {

// 32u << 20 is 33554432 bytes; the generated text can exceed it by the rest of its last line.
constexpr std::size_t kCorpusBytes = 32u << 20;
constexpr std::size_t kBlock = 64 * 1024;

template <class Generator>
std::string generate() {
    std::string text;
    Generator(1).append(text, kCorpusBytes);
    return text;
}

// What the text-mode reader hands over: CR LF as LF.
std::string translated(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        out += raw[i];
    }
    return out;
}

const std::string& rawCorpus() {
    static const std::string corpus = generate<bench::CorpusGenerator>();
    return corpus;
}

const std::string& translatedCorpus() {
    static const std::string text = translated(rawCorpus());
    return text;
}

// The same text in UTF-8.
const std::string& utf8Corpus() {
    // Longer than the code page 932 form, since kana and kanji grow to three bytes here. That is
    // why Assemble keeps the two sizes apart in its figures.
    static const std::string text = cp932::decode(translatedCorpus()).utf8;
    return text;
}

// The corpus of short lines, translated, in code page 932 or UTF-8.
const std::string& proseCorpus(bool utf8) {
    static const std::string text = translated(generate<bench::ProseCorpusGenerator>());
    static const std::string inUtf8 = cp932::decode(text).utf8;
    return utf8 ? inUtf8 : text;
}

// The options of a setting made here; the options of korim3.ini it leaves
// empty take their defaults.
ConversionOptions optionsOf(Setting s) {
    for (const FieldInfo& field : kSettingFields) {
        if (field.stored.file == StoreFile::Options && (s.*field.member).empty())
            s.*field.member = std::string(field.defaultValue);
    }
    return conversionOptions(s, "bench").value();
}

// The layout values are the same for every case, so that runs differ by mode and switches alone.
// linkHttps is not touched here: Assemble sets it itself, the other benchmarks keep the default of
// Setting.
Setting makeSetting(const char* mode, bool on) {
    Setting s;
    s.mode = mode;
    const std::string flag = on ? "1" : "0";
    // The pointers refer to members of the local s, so one loop sets all six switches to the same
    // flag.
    for (std::string* field :
         {&s.escapeQuote, &s.escapeAmp, &s.escapeLt, &s.escapeGt, &s.linkUrls, &s.widenKana}) {
        *field = flag;
    }
    s.textAlign = std::string("1");
    s.fontName = std::string("Serif");
    s.fontSize = std::string("12");
    s.lineSpacing = std::string("1.5");
    s.lineSpacingUnit = std::string("em");
    s.letterSpacing = std::string("0");
    s.letterSpacingUnit = std::string("pt");
    return s;
}

// The timed loop of every assembly benchmark: the text in blocks, as rows
// feed it. Bytes processed count the code page 932 form (counted), so that
// the figures of one text compare across its encodings.
void assembleTimed(benchmark::State& state, const ConversionOptions& options, const std::string& text,
                   std::size_t counted) {
    LineAssembler lines;
    std::string out;
    std::size_t produced = 0;
    for (auto _ : state) {
        lines.configure(options);
        for (std::size_t at = 0; at < text.size(); at += kBlock) {
            lines.feed(std::string_view(text).substr(at, kBlock), out);
            produced += out.size();
            benchmark::DoNotOptimize(out.data());
            out.clear();
        }
        lines.finish(out);
        produced += out.size();
        out.clear();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * counted));
    state.counters["out/in"] =
        static_cast<double>(produced) / static_cast<double>(state.iterations() * text.size());
}

// input and output: the setting's inputEncoding and outputEncoding. Bytes
// processed count the code page 932 form of the text whatever the source's
// encoding, so that the figures of one text compare directly.
void Assemble(benchmark::State& state, const char* mode, bool on, const char* input = "1",
              const char* output = "1") {
    const std::string& text = std::string_view(input) == "2" ? utf8Corpus() : translatedCorpus();
    Setting setting = makeSetting(mode, on);
    setting.inputEncoding = input;
    setting.outputEncoding = output;
    setting.linkHttps =
        std::string_view(input) == "1" && std::string_view(output) == "1" ? "0" : setting.linkUrls;
    const ConversionOptions options = optionsOf(setting);
    assembleTimed(state, options, text, translatedCorpus().size());
}

// The arguments after the case name go to Assemble in order; input and output are left at their
// default "1" unless a case gives them.
BENCHMARK_CAPTURE(Assemble, mode1_all_on, "1", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Assemble, mode2_all_on, "2", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Assemble, mode3_all_on, "3", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Assemble, mode4_all_on, "4", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Assemble, mode1_all_off, "1", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Assemble, utf8_mode1_all_on, "1", true, "2", "2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Assemble, utf8_mode1_all_off, "1", false, "2", "2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Assemble, utf8_to_sjis_mode1_all_on, "1", true, "2", "1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Assemble, sjis_to_utf8_mode1_all_on, "1", true, "1", "2")->Unit(benchmark::kMillisecond);

// The corpus of short lines with https links, in code page 932 or UTF-8
// (the page in the source's encoding). Bytes processed count the code page
// 932 form, as above.
void Prose(benchmark::State& state, bool on, bool utf8) {
    const std::string& text = proseCorpus(utf8);
    Setting setting = makeSetting("1", on);
    const std::string encoding(utf8 ? "2" : "1");
    setting.inputEncoding = encoding;
    setting.outputEncoding = encoding;
    setting.linkHttps = setting.linkUrls;
    const ConversionOptions options = optionsOf(setting);
    assembleTimed(state, options, text, proseCorpus(false).size());
}

BENCHMARK_CAPTURE(Prose, mode1_all_on, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prose, mode1_all_off, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prose, utf8_mode1_all_on, true, true)->Unit(benchmark::kMillisecond);

// One option at a time, to see what each costs over the bare loop.
void AssembleOnly(benchmark::State& state, int which) {
    const std::string& text = translatedCorpus();
    Setting setting = makeSetting("1", false);
    const std::string on = "1";
    if (which == 0) setting.linkUrls = on;
    if (which == 1) {
        for (std::string* flag :
             {&setting.escapeQuote, &setting.escapeAmp, &setting.escapeLt, &setting.escapeGt}) {
            *flag = on;
        }
    }
    if (which == 2) setting.widenKana = on;
    const ConversionOptions options = optionsOf(setting);
    LineAssembler lines;
    std::string out;
    for (auto _ : state) {
        lines.configure(options);
        for (std::size_t at = 0; at < text.size(); at += kBlock) {
            lines.feed(std::string_view(text).substr(at, kBlock), out);
            out.clear();
        }
        lines.finish(out);
        out.clear();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(AssembleOnly, links, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AssembleOnly, escape, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AssembleOnly, widen, 2)->Unit(benchmark::kMillisecond);

// A whole row: text-mode reading, the loop, text-mode writing, the system calls.
void ConvertFile(benchmark::State& state, const char* mode, bool on, const char* input = "1",
                 const char* output = "1") {
    const std::string folder = std::filesystem::temp_directory_path().string() + "/korimbe-bench-" +
                               std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(folder);
    const std::string source = folder + "corpus.txt";
    const std::string text = std::string_view(input) != "1" ? cp932::decode(rawCorpus()).utf8 : rawCorpus();
    if (std::FILE* file = std::fopen(source.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    Setting setting = makeSetting(mode, on);
    setting.inputEncoding = input;
    setting.outputEncoding = output;
    const ConversionOptions options = optionsOf(setting);
    RowConverter converter;
    for (auto _ : state) {
        const Status done = converter.convert(options, folder, {source, "out.html", "bench"});
        if (!done) state.SkipWithError("conversion failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rawCorpus().size()));
    std::filesystem::remove_all(folder);
}

BENCHMARK_CAPTURE(ConvertFile, mode1_all_on, "1", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertFile, mode2_all_on, "2", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertFile, mode1_all_off, "1", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertFile, utf8_mode1_all_on, "1", true, "2", "2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertFile, auto_utf8_mode1_all_on, "1", true, "3", "2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertFile, utf8_to_sjis_mode1_all_on, "1", true, "2", "1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertFile, sjis_to_utf8_mode1_all_on, "1", true, "1", "2")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korimbe

// KORIMBE_ISA forces a level here as in the programs.
int main(int argc, char** argv) {
    if (const auto error = korimbe::isa::useEnvironment()) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
