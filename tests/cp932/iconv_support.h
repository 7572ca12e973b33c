// The C library's converter, as the independent reference the tests hold the
// tables and the program's texts to.
#pragma once

#include <iconv.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korimbe::test {

class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    }
    ~Iconv() { iconv_close(m_cd); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // The whole output, or nothing when any of the input is refused.
    std::optional<std::string> operator()(std::string_view in) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::string out(in.size() * 4 + 16, '\0');
        char* inp = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outp = out.data();
        std::size_t outLeft = out.size();
        if (iconv(m_cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
        if (iconv(m_cd, nullptr, nullptr, &outp, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t m_cd;
};

// The UTF-8 form of one character, from the C library too.
inline std::string utf8Of(char32_t c) {
    static Iconv fromUtf32("UTF-8", "UTF-32BE");
    const char utf32[4] = {static_cast<char>(c >> 24), static_cast<char>(c >> 16 & 0xFF),
                           static_cast<char>(c >> 8 & 0xFF), static_cast<char>(c & 0xFF)};
    return fromUtf32(std::string_view(utf32, 4)).value();
}

}  // namespace korimbe::test
