// The C library's converter, as the independent reference the tests hold the
// tables and the program's texts to. Windows has no iconv: there the system's
// own code page 932 tables stand in, through UTF-16.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korimbe::test {

#ifdef _WIN32
// Goes through UTF-16 in two steps: the input is decoded into wide characters, then these are
// encoded in the target code page. UTF-32BE is unpacked by hand, because MultiByteToWideChar does
// not handle code page 12001.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_to(codePage(to)), m_from(codePage(from)) {}

    std::optional<std::string> operator()(std::string_view in) {
        std::wstring wide;
        if (m_from == kUtf32Be) {
            for (std::size_t i = 0; i + 4 <= in.size(); i += 4) {
                char32_t c = 0;
                for (std::size_t k = 0; k < 4; ++k) c = c << 8 | static_cast<unsigned char>(in[i + k]);
                if (c >= 0x10000) {
                    // A character above U+FFFF becomes a surrogate pair: U+1F600 less 0x10000 is
                    // 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits 0x200 give
                    // DE00.
                    wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
                    wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
                } else {
                    wide += static_cast<wchar_t>(c);
                }
            }
        } else if (!in.empty()) {
            // The first call only measures; with MB_ERR_INVALID_CHARS a malformed byte makes it
            // return 0, which becomes nullopt.
            const int n = MultiByteToWideChar(m_from, MB_ERR_INVALID_CHARS, in.data(),
                                              static_cast<int>(in.size()), nullptr, 0);
            if (n <= 0) return std::nullopt;
            wide.resize(static_cast<std::size_t>(n));
            MultiByteToWideChar(m_from, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()),
                                wide.data(), n);
        }
        // WideCharToMultiByte fails on a length of 0, so an empty text is answered here and not
        // taken for a refusal.
        if (wide.empty()) return std::string();
        // Refused, not replaced: no best fit, and no default character used.
        const DWORD flags = m_to == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
        BOOL defaulted = FALSE;
        // For UTF-8 the call demands a null pointer here and fails otherwise.
        BOOL* usedDefault = m_to == CP_UTF8 ? nullptr : &defaulted;
        const int n = WideCharToMultiByte(m_to, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                          nullptr, usedDefault);
        if (n <= 0 || defaulted) return std::nullopt;
        std::string out(static_cast<std::size_t>(n), '\0');
        WideCharToMultiByte(m_to, flags, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                            usedDefault);
        if (defaulted) return std::nullopt;
        return out;
    }

private:
    static constexpr UINT kUtf32Be = 12001;
    static UINT codePage(std::string_view name) {
        if (name == "CP932") return 932;
        if (name == "UTF-8") return CP_UTF8;
        if (name == "UTF-32BE") return kUtf32Be;
        throw std::runtime_error("no code page for " + std::string(name));
    }
    UINT m_to;
    UINT m_from;
};
#else
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    }
    ~Iconv() { iconv_close(m_cd); }
    // The destructor closes the descriptor, so a copy would close it twice.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // The whole output, or nothing when any of the input is refused.
    std::optional<std::string> operator()(std::string_view in) {
        // Back to the initial state, so that a call that was refused midway leaves nothing behind
        // for the next one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // Four output bytes for each input byte and 16 to spare: 3 bytes of input get 28. Running
        // out of room would also end in nullopt.
        std::string out(in.size() * 4 + 16, '\0');
        char* inp = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outp = out.data();
        std::size_t outLeft = out.size();
        if (iconv(m_cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
        // A call without input flushes what the converter still holds back, so it must come before
        // the output is cut to length.
        if (iconv(m_cd, nullptr, nullptr, &outp, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t m_cd;
};

#endif

// The UTF-8 form of one character, from the C library too.
inline std::string utf8Of(char32_t c) {
    static Iconv fromUtf32("UTF-8", "UTF-32BE");
    // Big-endian by hand, so the host's byte order does not matter: U+3042 becomes 00 00 30 42.
    const char utf32[4] = {static_cast<char>(c >> 24), static_cast<char>(c >> 16 & 0xFF),
                           static_cast<char>(c >> 8 & 0xFF), static_cast<char>(c & 0xFF)};
    return fromUtf32(std::string_view(utf32, 4)).value();
}

}  // namespace korimbe::test
