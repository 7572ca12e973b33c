// Program texts written in UTF-8 in the source and stored as code page 932
// bytes, converted while compiling:
//
//   using namespace korimbe::cp932::literals;
//   constexpr std::string_view kBold = "太字"_cp932;
//
// A character that code page 932 cannot hold stops the compilation.
#pragma once

#include <cstddef>
#include <string_view>

#include "cp932/encode_table.h"

namespace korimbe::cp932 {

namespace detail {

template <std::size_t N>
struct Utf8Literal {
    char text[N]{};
    consteval Utf8Literal(const char (&utf8)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = utf8[i];
    }
};

// No longer than its UTF-8 form: every character takes at most as many bytes.
template <std::size_t N>
struct Cp932Bytes {
    char bytes[N]{};
    std::size_t size = 0;
};

template <std::size_t N>
consteval Cp932Bytes<N> encodeLiteral(const Utf8Literal<N>& literal) {
    Cp932Bytes<N> out;
    std::size_t pos = 0;
    const std::size_t length = N - 1;  // without the terminating zero
    while (pos < length) {
        const auto code = encodeChar(nextUtf8(literal.text, length, pos));
        if (!code) throw "a program text holds a character that code page 932 cannot hold";
        if (*code > 0xFF) out.bytes[out.size++] = static_cast<char>(*code >> 8);
        out.bytes[out.size++] = static_cast<char>(*code & 0xFF);
    }
    return out;
}

template <Utf8Literal S>
inline constexpr Cp932Bytes kEncodedLiteral = encodeLiteral(S);

}  // namespace detail

namespace literals {

template <detail::Utf8Literal S>
consteval std::string_view operator""_cp932() {
    return {detail::kEncodedLiteral<S>.bytes, detail::kEncodedLiteral<S>.size};
}

}  // namespace literals

}  // namespace korimbe::cp932
