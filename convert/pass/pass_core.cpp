#include "convert/pass/detail/pass_core.h"

#include <algorithm>

namespace korimbe::pass {

void Core::configure(const PassOptions& options, std::size_t widestByte, std::size_t kana, Run loop) {
    escape = options.escape;
    escapeOn = options.escape.any();
    https = options.links && options.https;
    widen = options.widen;
    kanaWidth = kana;
    run = loop;
    forms = {};
    forms[0] = padded(options.form.empty);
    forms['\n'] = padded(options.form.suffix);
    forms['"'] = padded(escape.quote ? "&quot;" : "\"");
    forms['&'] = padded(escape.amp ? "&amp;" : "&");
    forms['<'] = padded(escape.lt ? "&lt;" : "<");
    forms['>'] = padded(escape.gt ? "&gt;" : ">");
    prefix = padded(options.form.prefix);
    suffix = padded(options.form.suffix);
    empty = padded(options.form.empty);
    // One byte of a window writes at most widestByte, or a line's end and
    // the next one's start.
    const std::size_t perByte = std::max({widestByte, empty.size, prefix.size + suffix.size + 1});
    window = 64 * perByte + kSlack;
    reset();
}

char* Core::startLine(char* at) {
    if (started) return at;
    started = true;
    return put(at, prefix);
}

void Core::reset() {
    o = buffer.begin();
    started = false;
    copy = 0;
    untestedNext = false;
    markable = false;
    inAddress = false;
    addressUntested = false;
    address.clear();
    tail.size = 0;
}

void Core::flush(std::string& to, bool all) {
    // A katakana written last waits: a mark at the start of the next block
    // may join it.
    o = buffer.flush(o, to, !all && widen && markable ? kanaWidth : 0);
}

void Core::feed(const char* begin, const char* end, std::string& to) {
    out = &to;
    if (!buffer.bytes) o = buffer.grow(o, window);
    // Bytes waiting from the last block are read again together with the
    // start of this one.
    tail.feed(reinterpret_cast<const Byte*>(begin), reinterpret_cast<const Byte*>(end),
              [this](const Byte* p, const Byte* e) { return run(*this, p, e, false); });
    flush(to, false);
}

void Core::finish(std::string& to) {
    out = &to;
    if (!buffer.bytes) o = buffer.grow(o, window);
    run(*this, tail.bytes, tail.bytes + tail.size, true);
    char* at = reserve(o, window);
    if (started) at = put(at, suffix);
    o = at;
    flush(to, true);
    reset();
}

void Core::trim(std::size_t keep) {
    if (address.capacity() > keep) std::string().swap(address);
    if (scratch.capacity() > keep) std::string().swap(scratch);
    if (buffer.capacity > 4 * keep + window) {
        buffer.release();
        o = nullptr;
    }
}

}  // namespace korimbe::pass
