#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orvanta::kestrane::gui::util::_ {

// A file written through one large buffer with plain system calls. The
// writers format records straight into space() and commit() them. Every
// failure after the open (a short write, disk full, a failed close) is
// remembered, so that finish() can tell a complete file from a truncated one.
//
// A save must never cost the user the file it replaces: a regular file (or a
// new one) is written to a temporary file beside it, which finish() moves into
// place only once every byte is on the disk. Until then the old file stays as
// it was, and a failed or abandoned write removes the temporary file. The
// replacement keeps the old file's permissions (and its owner where the
// system lets us), and a symbolic link keeps pointing where it did: the file
// it names is the one replaced. What is not a regular file (a device, a FIFO)
// cannot be replaced that way and is written directly, as is a file in a
// folder where we may not create the temporary file.
class _OutputFile {
public:
    _OutputFile();
    ~_OutputFile();

    _OutputFile(const _OutputFile&) = delete;
    _OutputFile& operator=(const _OutputFile&) = delete;

    // False when the file cannot be created or opened; never blocks (a FIFO
    // without a reader fails). errorNumber() then tells why.
    bool open(const std::string& path);

    // Room for n bytes (n <= capacity) at the end of the buffered output.
    char* space(std::size_t n);
    void commit(std::size_t n) { used += n; }
    // Large blocks go straight to the file, past the buffer.
    void write(const char* src, std::size_t n);

    // Writes out what is buffered, closes the file and moves it into place;
    // true only when every byte reached the file and nothing failed.
    bool finish();

    bool failed() const { return error != 0; }
    // The errno of the first failure, 0 when there was none.
    int errorNumber() const { return error; }

    static constexpr std::size_t capacity = 1 << 20;

private:
    void flush();
    void writeOut(const char* src, std::size_t n);
    void fail(int number);
    void discard();

    int fd = -1;
    int error = 0;
    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;
    // Bytes written to the file, and how many of them the disk was asked to
    // write back early.
    std::uint64_t written = 0;
    std::uint64_t started = 0;
    // Set while the output goes to a temporary file: where it is, and the
    // file it will replace.
    std::string temporaryPath;
    std::string targetPath;
};

}  // namespace orvanta::kestrane::gui::util::_
