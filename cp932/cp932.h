// Code page 932 <-> UTF-8, from the tables of tools/make_cp932_table.cpp.
//
// Every byte 0x00..0x7F stands for itself and 0xA1..0xDF for the half-width
// katakana U+FF61..U+FF9F; two-byte characters follow the table. Where several
// byte pairs share a character (the NEC and IBM duplicates), encoding picks
// the one the table lists, and a few characters that Unix text writes in
// their JIS form (U+301C, U+2016, U+2212, U+00A2, U+00A3, U+00AC, U+2014) are
// taken as the characters code page 932 holds for them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korimbe::cp932 {

struct Decoded {
    std::string utf8;
    bool exact = true;  // false when some bytes were replaced by U+FFFD
};

// Each byte sequence code page 932 does not define becomes one U+FFFD: a lead
// byte with a second byte whose pair is undefined, a lead byte without a
// second byte (the next byte is then read on its own), and the single bytes
// 0x80, 0xA0 and 0xFD..0xFF.
Decoded decode(std::string_view bytes);
// The same, appended to utf8 (whose capacity is kept, so a buffer used again
// does not allocate); false when some bytes were replaced.
bool decodeAppend(std::string_view bytes, std::string& utf8);

// The bytes of UTF-8 text, or nothing when some character has no cp932 form
// (invalid UTF-8 counts as U+FFFD, which has none).
std::optional<std::string> encode(std::string_view utf8);

// The characters of utf8 that code page 932 cannot hold, each once, in the
// order of their first appearance, as UTF-8.
std::string unencodable(std::string_view utf8);

// As encode, but a character without a cp932 form becomes the character
// reference "&#x" + its code point in capital hexadecimal digits without
// leading zeros + ";", so that nothing is lost in a page.
std::string encodeWithReferences(std::string_view utf8);

// Decoding of text that arrives in pieces of any size: the result is that of
// decoding the whole text at once. A first byte at the end of a piece waits
// for the next.
class StreamDecoder {
public:
    void reset() { m_hasLead = false; }
    // False when some bytes were replaced.
    bool append(std::string_view bytes, std::string& utf8);
    // The end of the text: a first byte still waiting is replaced.
    void finish(std::string& utf8);

private:
    unsigned char m_lead = 0;
    bool m_hasLead = false;
};

// encodeWithReferences of the characters [p, end), written at o, which has
// room for eight bytes for each byte of text; past what was written. A
// character cut off by end counts as bytes of no character.
char* encodeWithReferencesAt(char* o, const char* p, const char* end);

}  // namespace korimbe::cp932
