// A realistic code page 932 text corpus for the benchmarks: Japanese prose
// with kanji, kana and full-width punctuation, English lines full of 'h',
// half-width katakana with sound marks, the four HTML specials, http:
// addresses with queries (and https ones that stay text), empty lines and now
// and then a very long line. CR LF line ends. Deterministic for a seed.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace korimbe::bench {

class CorpusGenerator {
public:
    explicit CorpusGenerator(std::uint64_t seed) : m_rng(seed) {}

    // Appends whole lines to out until it has grown by at least bytes.
    void append(std::string& out, std::size_t bytes) {
        const std::size_t target = out.size() + bytes;
        while (out.size() < target) appendLine(out);
    }

private:
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(m_rng() % n); }

    void doubleByte(std::string& out) {
        switch (pick(8)) {
            case 0:
            case 1:
            case 2: {  // hiragana
                out += '\x82';
                out += static_cast<char>(0x9F + pick(0xF1 - 0x9F + 1));
                break;
            }
            case 3: {  // katakana, some with 0x5C as second byte
                out += '\x83';
                out += static_cast<char>(0x40 + pick(0x96 - 0x40 + 1));
                break;
            }
            case 4: {  // punctuation: 、。「」・ー and friends
                static const char* marks[] = {"\x81\x41", "\x81\x42", "\x81\x75", "\x81\x76", "\x81\x45",
                                              "\x81\x5B", "\x81\x40", "\x81\x49", "\x81\x48"};
                out += marks[pick(std::size(marks))];
                break;
            }
            default: {  // level-1 kanji
                const unsigned lead = 0x88 + static_cast<unsigned>(pick(0x98 - 0x88));
                unsigned trail = 0x40 + static_cast<unsigned>(pick(0xFC - 0x40 + 1));
                if (trail == 0x7F) trail = 0x80;
                out += static_cast<char>(lead);
                out += static_cast<char>(trail);
                break;
            }
        }
    }

    void word(std::string& out) {
        static const char* words[] = {"the",   "which", "that", "this",  "hash",   "http",  "with",
                                      "while", "has",   "have", "other", "there",  "light", "match",
                                      "data",  "file",  "line", "value", "system", "page",  "note",
                                      "and",   "is",    "of",   "to",    "in",     "a",     "2024"};
        out += words[pick(std::size(words))];
    }

    void address(std::string& out) {
        static const char* hosts[] = {"www.example.co.jp", "example.com", "docs.example.org",
                                      "192.168.0.1:8080"};
        static const char* paths[] = {"/",       "/index.html", "/path/to/page.html",
                                      "/search", "/a/b/c/",     "/~user/"};
        out += pick(10) == 0 ? "https://" : "http://";
        out += hosts[pick(std::size(hosts))];
        out += paths[pick(std::size(paths))];
        if (pick(2)) {
            out += "?id=" + std::to_string(pick(100000));
            if (pick(2)) out += "&lang=ja&q=" + std::to_string(pick(1000));
        }
    }

    void halfWidthKana(std::string& out, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            out += static_cast<char>(0xA6 + pick(0xDD - 0xA6 + 1));
            const std::size_t mark = pick(6);
            if (mark == 0) out += '\xDE';
            if (mark == 1) out += '\xDF';
        }
    }

    void appendLine(std::string& out) {
        const std::size_t kind = pick(100);
        if (kind < 5) {
            // empty
        } else if (kind < 50) {  // Japanese prose, some ASCII and specials
            const std::size_t chars = 10 + pick(50);
            for (std::size_t i = 0; i < chars; ++i) {
                const std::size_t what = pick(40);
                if (what == 0) {
                    out += ' ';
                    word(out);
                    out += ' ';
                } else if (what == 1) {
                    static const char* specials[] = {"\"", "&", "<", ">"};
                    out += specials[pick(4)];
                } else if (what == 2) {
                    halfWidthKana(out, 1 + pick(4));
                } else {
                    doubleByte(out);
                }
            }
        } else if (kind < 75) {  // English
            const std::size_t words = 4 + pick(14);
            for (std::size_t i = 0; i < words; ++i) {
                if (i) out += pick(12) ? " " : ", ";
                word(out);
            }
            out += '.';
        } else if (kind < 87) {  // a link in text
            for (std::size_t i = 0, n = 2 + pick(10); i < n; ++i) doubleByte(out);
            if (pick(2)) out += ' ';
            address(out);
            if (pick(2)) {
                out += ' ';
                word(out);
            } else {
                for (std::size_t i = 0, n = 1 + pick(10); i < n; ++i) doubleByte(out);
            }
        } else if (kind < 94) {  // half-width kana
            halfWidthKana(out, 5 + pick(30));
        } else if (kind < 99) {  // markup-like
            out += "<p class=\"note\">a &amp; b &lt; c</p> if (x > 0 && y < 1) { s = \"";
            word(out);
            out += "\"; }";
        } else if (pick(40) == 0) {  // a very long line, 64 to 256 KiB
            const std::size_t length = (64 + pick(193)) * 1024;
            const std::size_t start = out.size();
            while (out.size() - start < length) {
                doubleByte(out);
                if (pick(30) == 0) word(out);
            }
        } else {
            out += "\x81\x40";  // 　 a line of one full-width space
        }
        out += "\r\n";
    }

    std::mt19937_64 m_rng;
};

}  // namespace korimbe::bench
