#include "util/OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orvanta::kestrane::gui::util::_ {

_OutputFile::_OutputFile() = default;

_OutputFile::~_OutputFile() {
    if (fd >= 0) ::close(fd);
}

bool _OutputFile::open(const std::string& path) {
    if (fd >= 0) ::close(fd);
    // Non-blocking only for the open: a FIFO without a reader would hang it.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    error = false;
    used = 0;
    if (fd < 0) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        fd = -1;
        return false;
    }
    if (!buffer) buffer.reset(new char[capacity]);
    return true;
}

void _OutputFile::flush() {
    std::size_t done = 0;
    while (!error && done < used) {
        const ssize_t n = ::write(fd, buffer.get() + done, used - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            error = true;  // disk full, I/O error, or a write that makes no progress
        }
    }
    used = 0;
}

char* _OutputFile::space(std::size_t n) {
    if (capacity - used < n) flush();
    return buffer.get() + used;
}

void _OutputFile::write(const char* src, std::size_t n) {
    while (n > 0) {
        if (used == capacity) flush();
        const std::size_t count = std::min(n, capacity - used);
        std::memcpy(buffer.get() + used, src, count);
        used += count;
        src += count;
        n -= count;
    }
}

bool _OutputFile::finish() {
    if (fd < 0) return false;
    flush();
    if (::close(fd) != 0) error = true;
    fd = -1;
    return !error;
}

}  // namespace orvanta::kestrane::gui::util::_
