#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace orvanta::kestrane::gui::util::_ {

// A file written through one large buffer with plain system calls. The
// writers format records straight into space() and commit() them. Every
// failure after the open (a short write, disk full, a failed close) is
// remembered, so that finish() can tell a complete file from a truncated one.
class _OutputFile {
public:
    _OutputFile();
    ~_OutputFile();

    _OutputFile(const _OutputFile&) = delete;
    _OutputFile& operator=(const _OutputFile&) = delete;

    // Creates the file or truncates it.
    bool open(const std::string& path);

    // Room for n bytes (n <= capacity) at the end of the buffered output.
    char* space(std::size_t n);
    void commit(std::size_t n) { used += n; }
    void write(const char* src, std::size_t n);

    // Writes out what is buffered and closes the file; true only when every
    // byte reached the file and the close succeeded.
    bool finish();

    static constexpr std::size_t capacity = 1 << 20;

private:
    void flush();

    int fd = -1;
    bool error = false;
    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;
};

}  // namespace orvanta::kestrane::gui::util::_
