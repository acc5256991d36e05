#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orvanta::kestrane::gui::util::_ {

// A file read through one large buffer with plain system calls: the data-file
// readers take whole records from it without a call per character. A read
// error is remembered and ends the input like the end of the file; the
// readers ask failed() to tell the two apart. Closed by the destructor, so
// the file is closed on every way out of a reader, exceptions included.
class _InputFile {
public:
    _InputFile();
    ~_InputFile();

    _InputFile(const _InputFile&) = delete;
    _InputFile& operator=(const _InputFile&) = delete;

    bool open(const std::string& path);
    void close();

    bool isRegularFile() const { return regular; }
    std::uint64_t fileSize() const { return sizeOnOpen; }
    bool failed() const { return error; }

    // Points at the next n bytes (n <= minimumCapacity) and consumes them, or gives
    // null when fewer are left.
    const char* take(std::size_t n);
    // The next byte (0..255) and consumes it, or -1 at the end.
    int next();
    // Steps back over the byte that next() gave.
    void back() { --position; }
    // Reads up to n bytes into dst, through the buffer; 0 at the end.
    std::size_t read(char* dst, std::size_t n);

    // take() serves up to minimumCapacity bytes at once.
    static constexpr std::size_t capacity = 1 << 20;
    static constexpr std::size_t minimumCapacity = 4096;

private:
    // Reads until at least n bytes are buffered or the input ends.
    bool fill(std::size_t n);

    int fd = -1;
    bool regular = false;
    bool error = false;
    bool ended = false;
    std::uint64_t sizeOnOpen = 0;
    std::unique_ptr<char[]> buffer;
    std::size_t bufferSize = 0;
    std::size_t position = 0;
    std::size_t end = 0;
};

}  // namespace orvanta::kestrane::gui::util::_
