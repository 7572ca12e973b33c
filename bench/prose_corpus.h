// A second code page 932 corpus, denser in what the character loop stops at
// than CorpusGenerator: Japanese prose in many short lines (a diary, a forum
// or a notice board), half-width katakana words with their sound marks, http
// and https addresses with queries, and & < > " in the text. About 1.3 times
// its bytes as a page with every option on. CR LF line ends. Deterministic
// for a seed.
#pragma once

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "cp932/cp932.h"

namespace korimbe::bench {

class ProseCorpusGenerator {
public:
    explicit ProseCorpusGenerator(std::uint64_t seed) : m_rng(seed) {
        encodeAll(m_nouns, {"日本語", "文章", "変換", "設定", "東京",   "大阪", "会社", "時間", "今日",
                            "明日",   "昨日", "問題", "情報", "記事",   "写真", "天気", "電車", "駅前",
                            "友達",   "先生", "学校", "仕事", "料理",   "映画", "音楽", "季節", "桜",
                            "夏休み", "週末", "予定", "結果", "理由",   "方法", "場合", "意見", "内容",
                            "番組",   "資料", "会議", "部屋", "図書館", "お店", "雨",   "朝",   "夜",
                            "家族",   "子供", "犬",   "猫",   "本",     "道",   "海",   "山",   "駅",
                            "窓",     "机",   "紙",   "手紙", "返事",   "連絡", "注文", "在庫"});
        encodeAll(m_particles,
                  {"は", "が", "を", "に", "で", "と", "の", "も", "から", "まで", "より", "へ"});
        encodeAll(m_endings, {"です",       "でした",     "ます",     "ました",     "ません",
                              "だった",     "している",   "しました", "と思います", "かもしれない",
                              "ですね",     "でしょう",   "らしい",   "ようだ",     "行きました",
                              "見ました",   "書きました", "読んだ",   "食べた",     "買った",
                              "届きました", "始まります", "終わった", "よかった",   "楽しみです"});
        encodeAll(m_kana, {"ｺﾝﾋﾟｭｰﾀ",  "ﾃﾞｰﾀ",  "ｿﾌﾄｳｪｱ", "ﾒｰﾙ",   "ﾊﾟｽﾜｰﾄﾞ", "ﾌｧｲﾙ",  "ｻｰﾊﾞ",    "ﾌﾞﾛｸﾞ",
                           "ﾆｭｰｽ",     "ｹﾞｰﾑ",  "ｶﾒﾗ",    "ﾃﾚﾋﾞ",  "ﾗｰﾒﾝ",    "ｺｰﾋｰ",  "ﾊﾞｽ",     "ﾀｸｼｰ",
                           "ﾎﾃﾙ",      "ﾚｽﾄﾗﾝ", "ｲﾍﾞﾝﾄ",  "ﾁｹｯﾄ",  "ｱﾝｹｰﾄ",   "ﾎﾟｲﾝﾄ", "ｷｬﾝﾍﾟｰﾝ", "ｸﾞﾙｰﾌﾟ",
                           "ﾀﾞｳﾝﾛｰﾄﾞ", "ｾｰﾙ",   "ﾃﾞｻﾞｲﾝ", "ﾍﾟｰｼﾞ", "ﾘﾝｸ",     "ﾒﾓ"});
        encodeAll(m_marks, {"、", "。", "！", "？", "…", "・"});
        encodeAll(m_openers, {"「", "『", "（", "■", "・", "◆", "※", "○"});
        encodeAll(m_closers, {"」", "』", "）"});
        encodeAll(m_ascii, {"PDF", "USB", "LAN", "CPU", "HTML", "2027", "10:30", "No.5", "ver.2", "OK", "3F",
                            "A4", "100円", "5分", "12月", "http", "the", "hash", "with"});
        encodeAll(m_specials, {"A&B", "1<2", "x>0", "\"", "<注>", "&", "\"OK\"", "->", "<br>", "R&D"});
    }

    // Appends whole lines to out until it has grown by at least bytes.
    void append(std::string& out, std::size_t bytes) {
        const std::size_t target = out.size() + bytes;
        while (out.size() < target) appendLine(out);
    }

private:
    static void encodeAll(std::vector<std::string>& into, std::initializer_list<const char*> words) {
        for (const char* word : words) {
            std::optional<std::string> bytes = cp932::encode(word);
            if (!bytes) throw std::logic_error(std::string("not in code page 932: ") + word);
            into.push_back(std::move(*bytes));
        }
    }

    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(m_rng() % n); }
    const std::string& any(const std::vector<std::string>& words) { return words[pick(words.size())]; }

    // One clause: a noun or two with their particles, now and then a
    // half-width katakana word, a number, a special; an ending and a mark.
    void clause(std::string& out) {
        for (std::size_t i = 0, n = 1 + pick(2); i < n; ++i) {
            const std::size_t what = pick(20);
            if (what < 3)
                out += any(m_kana);
            else if (what < 5)
                out += any(m_ascii);
            else
                out += any(m_nouns);
            if (pick(12) == 0) out += any(m_specials);
            out += any(m_particles);
        }
        out += any(m_endings);
        out += any(m_marks);
    }

    void address(std::string& out) {
        static const char* hosts[] = {"example.jp",       "www.example.co.jp", "blog.example.ne.jp",
                                      "news.example.com", "shop.example.org",  "192.0.2.10:8080"};
        static const char* paths[] = {"/",
                                      "/index.html",
                                      "/diary/2026/12/",
                                      "/archives/1234.html",
                                      "/~taro/",
                                      "/img/photo.jpg",
                                      "/news/article.php?id=123&page=2",
                                      "/search?q=abc&lang=ja"};
        out += pick(2) ? "https://" : "http://";
        out += hosts[pick(std::size(hosts))];
        out += paths[pick(std::size(paths))];
    }

    void appendLine(std::string& out) {
        const std::size_t kind = pick(100);
        if (kind < 2) {
            // empty: paragraphs apart
        } else if (kind < 62) {  // a sentence of two to seven clauses
            for (std::size_t i = 0, n = 2 + pick(6); i < n; ++i) clause(out);
        } else if (kind < 69) {  // an address in the text, or alone on its line
            if (pick(3)) {
                out += any(m_nouns);
                out += any(m_particles);
                if (pick(2)) out += ' ';
            }
            address(out);
            if (pick(2)) {
                if (pick(2)) out += ' ';
                clause(out);
            }
        } else if (kind < 75) {  // a line of half-width katakana words and numbers
            for (std::size_t i = 0, n = 1 + pick(4); i < n; ++i) {
                if (i) out += pick(3) ? " " : "/";
                out += any(m_kana);
                if (pick(3) == 0) out += any(m_ascii);
            }
        } else if (kind < 89) {  // said or listed: 「...」 or ・ ...
            const std::size_t opener = pick(m_openers.size());
            out += m_openers[opener];
            for (std::size_t i = 0, n = 1 + pick(2); i < n; ++i) clause(out);
            if (opener < m_closers.size()) out += m_closers[opener];
        } else if (kind < 95) {  // a short heading or a date
            out += any(m_openers);
            out += any(m_ascii);
            out += any(m_nouns);
            if (pick(2)) out += any(m_kana);
        } else {  // markup-like or quoted
            out += pick(2) ? "<b>" : "\"";
            out += any(m_nouns);
            out += any(m_specials);
            out += any(m_kana);
            out += pick(2) ? "</b>" : "\"";
            out += any(m_marks);
        }
        out += "\r\n";
    }

    std::mt19937_64 m_rng;
    std::vector<std::string> m_nouns, m_particles, m_endings, m_kana, m_marks, m_openers, m_closers, m_ascii,
        m_specials;
};

}  // namespace korimbe::bench
