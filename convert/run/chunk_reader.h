// A source read as chunks of raw bytes, each converted on its own where it
// can be. The reading thread only reads and cuts; the text-mode translation,
// the stop at 0x1A and the character loop run on the chunk's own thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "convert/page/document.h"
#include "convert/pass/line_assembler.h"
#include "convert/run/conversion.h"
#include "settings/setting.h"

namespace korimbe {

class TextReader;

// Where a chunk ends.
enum class ChunkEnd {
    Line,    // after a line feed
    Inside,  // inside a line, where the character loop holds nothing back
    Open,    // inside a line anywhere else: the next chunk goes on from the loop's state
    Source,  // at the end of the file
};

struct Chunk {
    // Raw bytes, with room kept from chunk to chunk (no fill on growth).
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0;
    bool startsInside = false;  // the chunk before ended Inside
    bool continues = false;     // the chunk before ended Open
    ChunkEnd end = ChunkEnd::Line;

    void reserve(std::size_t bytes);
    void release();  // gives the memory back
};

// What decides where a line may be cut: the options that keep state in the
// character loop, and whether a byte may pair with the one after it.
struct CutRules {
    bool escape = false;
    bool widen = false;
    bool doubleByte = true;  // code page 932 double-byte characters
    // Whether a line may be cut inside at all: the cut rules know the byte
    // classes of code page 932 and the "http:" scheme only, so a UTF-8 or a
    // not yet judged source, and https links, are cut at line feeds.
    bool inside = true;

    static CutRules from(const ConversionOptions& options);
};

class ChunkReader {
public:
    ChunkReader(TextReader& reader, std::size_t target, CutRules rules, std::string& carry)
        : m_reader(reader), m_target(target == 0 ? 1 : target), m_rules(rules), m_carry(carry) {
        m_carry.clear();
    }

    // The next chunk: at least target bytes unless the file ends first. False
    // when nothing is left (the chunk is then empty).
    bool next(Chunk& chunk);
    // The goal of the chunks after this one.
    void setTarget(std::size_t target) { m_target = target == 0 ? 1 : target; }

private:
    std::size_t insideCut(const char* bytes, std::size_t size) const;
    void scanLine(const char* bytes, std::size_t size);

    TextReader& m_reader;
    std::size_t m_target;
    const CutRules m_rules;
    std::string& m_carry;  // read past the last cut, waiting for the next chunk
    bool m_fileEnded = false;
    bool m_done = false;
    ChunkEnd m_previous = ChunkEnd::Line;
    // The line the next chunk starts in: whether it holds a '<', and how many
    // '>' follow the last one (two are enough to end any link text it starts).
    bool m_lessThan = false;
    int m_greaterAfter = 0;
    bool m_inAddress = false;  // an address may run on into the next chunk
};

// Converts one chunk onto the end of out; of what it adds, the first skip
// bytes belong to no page (the line's opening, already written by the chunk
// before). lines is configured
// afresh unless the chunk goes on from the one before; unskipped carries the
// opening's bytes still to come from one chunk to the next of an Open line.
// True when the text ended in the chunk, at a 0x1A. With held, lines that
// hold may leave the chunk's page in their own buffer instead: *held is then
// that page (skip bytes of it no page's either), to be written before
// lines.dropHeld(); it is empty when the page went to out.
bool convertChunk(Chunk& chunk, LineAssembler& lines, const ConversionOptions& options,
                  const LineForm& lineForm, std::string& out, std::size_t& skip, std::size_t& unskipped,
                  std::string_view* held = nullptr);

}  // namespace korimbe
