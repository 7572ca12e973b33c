#include "convert/pass/detail/pass_core.h"

#include <algorithm>
#include <cstring>

namespace korimbe::pass {

void Core::configure(const PassOptions& options, std::size_t widestByte, std::size_t kana, Run loop) {
    escape = options.escape;
    escapeOn = options.escape.any();
    https = options.links && options.https;
    widen = options.widen;
    kanaWidth = kana;
    run = loop;
    held = 0;  // what a row left untaken is no part of the next one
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
    o = buffer.begin() + held;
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
    const std::size_t keep = !all && widen && markable ? kanaWidth : 0;
    if (holding && to.empty()) {
        const auto size = static_cast<std::size_t>(o - buffer.begin());
        held = keep > size ? size : size - keep;
        return;
    }
    o = buffer.flush(o, to, keep);
    held = 0;
}

void Core::dropHeld() {
    if (!held) return;
    const auto left = static_cast<std::size_t>(o - buffer.begin()) - held;
    std::memmove(buffer.begin(), buffer.begin() + held, left);
    o = buffer.begin() + left;
    held = 0;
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
        held = 0;
    }
}

}  // namespace korimbe::pass
