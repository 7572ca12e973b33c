// Windows text-mode streams, emulated identically on every platform: files are
// opened in binary; reading delivers CR LF as LF (a lone CR stays) and stops at
// the first 0x1A byte; writing stores every LF as CR LF. Both sides buffer in
// large blocks, so no system call is made per byte or per line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace korimbe {

// The text-mode form of raw bytes, made in place: each CR LF becomes LF, and
// the bytes end before the first 0x1A, whose index stop becomes (size when
// there is none; the bytes from it on are left as they were). Returns how many
// bytes are kept. A CR that is the last byte stays: whether it pairs with an
// LF is known only from the bytes that follow, which the caller holds.
std::size_t toTextMode(char* bytes, std::size_t size, std::size_t& stop);

class TextReader {
public:
    TextReader() = default;
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // False when the file cannot be opened for reading; errno tells why.
    bool open(const std::string& path);
    // Reads an open descriptor (standard input), which the reader then owns
    // (closed on failure too); false, errno telling why, when it cannot be read.
    bool attach(int descriptor);
    void close();
    bool isOpen() const;

    // Next run of delivered bytes (already translated); empty at the end of
    // the input (end of file, 0x1A, or a read error). The view stays valid
    // until the next call.
    std::string_view readBlock();

    // Next line without its LF; bytes after the last LF form one more line.
    // False when no line is left.
    bool readLine(std::string& line);

    // Up to capacity raw bytes, untranslated and read on past any 0x1A, for a
    // caller that applies toTextMode itself; 0 at the end of the file or on a
    // read error. Not to be mixed with readBlock or readLine.
    std::size_t readRaw(char* bytes, std::size_t capacity);

    // True when reading stopped because of an I/O error, not the end.
    bool failed() const;
    // The errno of that error.
    int error() const { return m_error; }

    // Once reading has stopped at a 0x1A: the stored bytes from it to the end
    // of the file, unread and untranslated; otherwise empty. False on a read
    // error.
    bool readAfterEnd(std::string& bytes);

private:
    bool start(std::FILE* file);
    bool fill();

    std::FILE* m_file = nullptr;
    // A held CR, then a raw block translated in place; readBlock hands out
    // its translated bytes.
    std::string m_out;
    std::size_t m_outLen = 0;  // how many bytes of m_out are valid
    std::size_t m_pos = 0;     // read position in m_out for readLine
    bool m_pendingCr = false;
    bool m_ended = false;
    bool m_failed = false;
    int m_error = 0;
    bool m_stoppedAtEnd = false;  // at a 0x1A, whose bytes wait in m_afterEnd
    std::string m_afterEnd;
};

class TextWriter {
public:
    enum class Mode { Truncate, Append };

    TextWriter() = default;
    ~TextWriter();  // closes without reporting; call close() to learn of errors
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // False when the file cannot be opened (created, emptied or appended to);
    // errno tells why.
    bool open(const std::string& path, Mode mode = Mode::Truncate);
    // Writes to an open descriptor, which the writer then owns (closed on
    // failure too).
    bool attach(int descriptor);
    bool isOpen() const;

    // Writes text with every LF stored as CR LF.
    void write(std::string_view text);
    // text followed by a line feed.
    void writeLine(std::string_view text);
    // Bytes already in file form (their line ends written as CR LF by the
    // caller), stored unchanged; large runs go to the file without a copy.
    void writeRaw(std::string_view bytes);

    // Pushes buffered bytes to the file and, with sync, to the device.
    bool flush(bool sync = false);
    // Flushes and closes; false if any write, the flush, the sync or the close
    // failed, or if the writer was not open.
    bool close(bool sync = false);

    // True once any write has failed; later writes are dropped.
    bool failed() const { return m_failed; }
    // The errno of the first failed call, 0 when none failed or no call was made.
    int error() const { return m_error; }

private:
    bool start(std::FILE* file);
    void drain();
    void fail();  // a call failed: remembers its errno

    std::FILE* m_file = nullptr;
    std::string m_buffer;  // fixed-size block, m_used bytes pending
    std::size_t m_used = 0;
    bool m_failed = false;
    int m_error = 0;
};

}  // namespace korimbe
