// The widening tables of code page 932: the full-width form of each
// half-width katakana, and the voiced and semi-voiced forms of the
// full-width katakana that take a sound mark.
#pragma once

#include <array>
#include <cstdint>

namespace korimbe::kana {

// Full-width bytes for 0xA1..0xDF, as lead << 8 | trail.
inline constexpr std::array<std::uint16_t, 63> kWide = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145,  // ｡ ｢ ｣ ､ ･
    0x8392,                                  // ｦ
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348,  // ｧ..ｫ
    0x8383, 0x8385, 0x8387,                  // ｬ ｭ ｮ
    0x8362,                                  // ｯ
    0x815B,                                  // ｰ
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349,  // ｱ..ｵ
    0x834A, 0x834C, 0x834E, 0x8350, 0x8352,  // ｶ..ｺ
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C,  // ｻ..ｿ
    0x835E, 0x8360, 0x8363, 0x8365, 0x8367,  // ﾀ..ﾄ
    0x8369, 0x836A, 0x836B, 0x836C, 0x836D,  // ﾅ..ﾉ
    0x836E, 0x8371, 0x8374, 0x8377, 0x837A,  // ﾊ..ﾎ
    0x837D, 0x837E, 0x8380, 0x8381, 0x8382,  // ﾏ..ﾓ
    0x8384, 0x8386, 0x8388,                  // ﾔ ﾕ ﾖ
    0x8389, 0x838A, 0x838B, 0x838C, 0x838D,  // ﾗ..ﾛ
    0x838F,                                  // ﾜ
    0x8393,                                  // ﾝ
    0x814A,                                  // ﾞ -> ゛
    0x814B,                                  // ﾟ -> ゜
};

// For a full-width katakana 0x83 t: the trail byte of its voiced and of its
// semi-voiced form, 0 where it has none.
struct MarkTables {
    std::array<unsigned char, 256> voiced{};
    std::array<unsigned char, 256> semiVoiced{};
    constexpr MarkTables() {
        voiced[0x45] = 0x94;  // ウ -> ヴ
        for (unsigned char t : {0x4A, 0x4C, 0x4E, 0x50, 0x52, 0x54, 0x56, 0x58, 0x5A, 0x5C,
                                0x5E, 0x60, 0x63, 0x65, 0x67, 0x6E, 0x71, 0x74, 0x77, 0x7A}) {
            voiced[t] = static_cast<unsigned char>(t + 1);
        }
        for (unsigned char t : {0x6E, 0x71, 0x74, 0x77, 0x7A})
            semiVoiced[t] = static_cast<unsigned char>(t + 2);
    }
};
inline constexpr MarkTables kMarks;

constexpr bool takesMark(unsigned char lead, unsigned char trail) {
    return lead == 0x83 && (kMarks.voiced[trail] | kMarks.semiVoiced[trail]);
}

}  // namespace korimbe::kana
