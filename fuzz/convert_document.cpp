// The conversion of any source under any options, in every mode.
//
// Input: byte 0 picks Setting.mode ("1".."4", or an invalid text), byte 1 the
// flags (bits 0..5: linkUrls, widenKana, escapeQuote, escapeAmp, escapeLt,
// escapeGt are "1"; an unset flag is "0", or " 1" when bit 6 is set), byte 2
// Setting.textAlign, byte 3 how the source is cut into blocks; the rest is the
// source file's bytes.
//
// Checked:
// - an invalid mode gives the mode message, a valid one a document form;
// - convertRow writes exactly: a head (opening with the document type and
//   ending with <BODY> or the table's opening) once, then for each source line its line
//   form, then the tail once, every LF as CR LF; the body matches the model of
//   tests/support/convert_model.h byte for byte, so every source byte is
//   copied, escaped or widened there and nothing else is added;
// - converting the row again in small chunks on worker threads gives the same
//   document;
// - where no second byte is an h, the body is the same as when every byte
//   was examined for an address;
// - the line assembler gives the same body whether the source comes in one
//   block, byte by byte or in blocks of varying size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/page/document.h"
#include "convert/pass/line_assembler.h"
#include "convert/run/conversion.h"
#include "convert/run/row_converter.h"
#include "fuzz_support.h"
#include "tests/support/convert_model.h"
#include "tests/support/engine_options.h"

using namespace korimbe;
using namespace korimbe::fuzz;
using korimbe::testing::engineOptions;

namespace {

const char* const kModes[] = {"1", "2", "3", "4", "5", "", "01"};
const char* const kAligns[] = {"1", "2", "3", "4", "", "9"};

Setting makeSetting(std::uint8_t mode, std::uint8_t flags, std::uint8_t align) {
    Setting s;
    s.mode = kModes[mode % std::size(kModes)];
    const std::string off = (flags & 0x40) ? " 1" : "0";
    std::string* flagFields[] = {&s.linkUrls,  &s.widenKana, &s.escapeQuote,
                                 &s.escapeAmp, &s.escapeLt,  &s.escapeGt};
    for (int bit = 0; bit < 6; ++bit) *flagFields[bit] = (flags >> bit) & 1 ? "1" : off;
    s.textAlign = kAligns[align % std::size(kAligns)];
    s.fontName = "F";
    s.fontStyle = "S";
    s.fontSize = "12";
    s.textColor = "000000";
    s.backColor = "FFFFFF";
    s.marginTop = s.marginLeft = s.marginRight = s.marginBottom = "1";
    s.lineSpacing = "2";
    s.lineSpacingUnit = "em";
    s.letterSpacing = "0";
    s.letterSpacingUnit = "pt";
    return s;
}

// The form of each mode and the tails, written out here apart from the
// engine's choice and tables.
DocumentForm modelForm(const Setting& s) {
    if (s.mode == "1") return DocumentForm::StyleSheet;
    if (s.mode == "2") return DocumentForm::LineBreaks;
    if (s.mode == "3") return DocumentForm::Paragraphs;
    return DocumentForm::Divisions;
}

std::string_view modelTail(const Setting& s) {
    return s.mode == "1" && s.textAlign == "3" ? "</TABLE>\n</BODY>\n</HTML>\n" : "</BODY>\n</HTML>\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const Setting setting = makeSetting(data[0], data[1], data[2]);
    const std::uint8_t cut = data[3];
    const std::string_view source(reinterpret_cast<const char*>(data) + 4, size - 4);

    const Result<DocumentForm> form = chooseDocumentForm(setting.mode);
    const bool validMode =
        setting.mode == "1" || setting.mode == "2" || setting.mode == "3" || setting.mode == "4";
    FUZZ_CHECK(form.ok() == validMode, "only the modes 1 to 4 choose a form");
    if (!form.ok()) {
        FUZZ_CHECK(form.message() == msg::kBadMode, "an invalid mode gives the mode message");
        return 0;
    }

    const std::string text = model::textModeBytes(source);
    const std::string body = model::body(text, model::options(setting, modelForm(setting)));
    if (!model::hasSecondByte(text, 'h')) {
        model::Options unpaired = model::options(setting, modelForm(setting));
        unpaired.pairing = false;
        FUZZ_CHECK(model::body(text, unpaired) == body, "pairing changes nothing where no second byte is h");
    }

    // The whole row, through the files.
    const std::string& folder = scratchFolder();
    writeFile(folder + "source.txt", source);
    const ConversionItem row{folder + "source.txt", "out.html", "T"};
    FUZZ_CHECK(convertRow(engineOptions(setting, form.value()), folder, row).ok(), "the row converts");
    const std::string out = readFile(folder + "out.html");

    // Again in small chunks on worker threads: the same document.
    RowConverter chunked(2, 1 + cut % 61);
    const ConversionItem chunkedRow{row.sourcePath, "chunked.html", row.pageTitle};
    FUZZ_CHECK(chunked.convert(engineOptions(setting, form.value()), folder, chunkedRow).ok(),
               "the row converts in chunks");
    FUZZ_CHECK(readFile(folder + "chunked.html") == out, "chunks on worker threads give the same document");
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\n') FUZZ_CHECK(i > 0 && out[i - 1] == '\r', "every LF is stored as CR LF");
    }

    std::string head;
    appendHead(head, engineOptions(setting, form.value()), row.pageTitle);
    const std::string_view opening = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\n";
    FUZZ_CHECK(head.compare(0, opening.size(), opening) == 0, "the head opens with the document type");
    const std::string_view headEnd =
        setting.mode == "1" && setting.textAlign == "3" ? "<BODY>\n<TABLE ALIGN=\"center\">\n" : "<BODY>\n";
    FUZZ_CHECK(head.size() >= headEnd.size() &&
                   head.compare(head.size() - headEnd.size(), headEnd.size(), headEnd) == 0,
               "the head ends with the body's opening");
    FUZZ_CHECK(out.compare(0, model::storedBytes(head).size(), model::storedBytes(head)) == 0,
               "the document starts with the head");
    FUZZ_CHECK(out == model::storedBytes(head + body + std::string(modelTail(setting))),
               "head, one line form per source line, tail, as the model gives them");

    // The same text in blocks cut three ways.
    LineAssembler lines(engineOptions(setting, form.value()));
    std::string whole;
    lines.feed(text, whole);
    lines.finish(whole);
    FUZZ_CHECK(whole == body, "one block gives the model's body");

    std::string bytewise;
    lines.configure(engineOptions(setting, form.value()));
    for (char c : text) lines.feed(std::string_view(&c, 1), bytewise);
    lines.finish(bytewise);
    FUZZ_CHECK(bytewise == body, "byte by byte gives the same body");

    std::string pieces;
    lines.configure(engineOptions(setting, form.value()));
    std::uint32_t state = cut | 1u;
    for (std::size_t at = 0; at < text.size();) {
        state = state * 1103515245u + 12345u;  // any cut will do; the same input cuts the same way
        const std::size_t len = std::min<std::size_t>(text.size() - at, 1 + (state >> 16) % 17);
        lines.feed(std::string_view(text).substr(at, len), pieces);
        at += len;
    }
    lines.finish(pieces);
    FUZZ_CHECK(pieces == body, "blocks of varying size give the same body");
    return 0;
}
