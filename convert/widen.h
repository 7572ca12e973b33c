#pragma once

#include <string>
#include <string_view>

namespace korimbe {

// Widening of one line that arrives in pieces of any size: the result is that
// of widening the whole line at once. One character waits for the next piece
// at most: a first byte without its second, or a kana that a mark may join.
class WidenStream {
public:
    void reset() {
        m_hasLead = false;
        m_hasHeld = false;
    }
    void append(const char* p, const char* end, std::string& out);
    void endLine(std::string& out);

private:
    void releaseHeld(std::string& out);

    char m_lead = 0;
    bool m_hasLead = false;
    char m_held[2] = {};
    bool m_hasHeld = false;
};

}  // namespace korimbe
