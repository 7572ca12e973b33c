#pragma once

#include <string>
#include <string_view>

namespace korimbe {

// The widening of UTF-8 text, as code page 932 text is widened: U+FF61..U+FF9F become the full-width
// characters of the same table, and a full-width katakana followed by U+309B
// or U+309C (or a half-width mark) is joined alike. Bytes that are not valid
// UTF-8 pass unchanged.
std::string WidenKanaUtf8(std::string_view line);

// Utf8 widening of a line in pieces of any size. A character cut by the end
// of a piece, or a kana that a mark may join, waits for the next.
class Utf8WidenStream {
public:
    void reset() {
        m_cutSize = 0;
        m_held = 0;
    }
    void append(const char* p, const char* end, std::string& out);
    void endLine(std::string& out);

private:
    void character(const unsigned char* c, int length, std::string& out);
    void mark(int kind, std::string& out);
    void releaseHeld(std::string& out);
    void copyRun(const unsigned char* p, const unsigned char* end, std::string& out);
    void whole(const unsigned char* p, const unsigned char* end, std::string& out);
    const unsigned char* kanaRun(const unsigned char* q, const unsigned char* end, std::string& out);

    unsigned char m_cut[3] = {};
    std::size_t m_cutSize = 0;
    char32_t m_held = 0;  // a full-width katakana that takes a mark
};

}  // namespace korimbe
