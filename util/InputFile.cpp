/*
 * Reads a file through one buffer with plain system calls. open sizes the buffer, fill moves the
 * unread bytes to the front and reads until enough are buffered, and take, next and read hand
 * bytes out of the buffer. A read error or the end of the input sets ended, after which fill stops
 * reading; error tells the two apart.
 */
#include "util/InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta::kestrane::gui::util::_ {

_InputFile::_InputFile() = default;

_InputFile::~_InputFile() { close(); }

bool _InputFile::open(const std::string& path) {
    close();
    // Non-blocking only for the open itself: a FIFO without a writer would
    // otherwise hang the open before we can look at what the path is.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    // O_NONBLOCK is cleared again so that the reads block as usual; if that fails, the file counts
    // as not opened.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close();
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        close();
        return false;
    }
    regular = S_ISREG(st.st_mode);
    sizeOnOpen = regular ? static_cast<std::uint64_t>(st.st_size) : 0;
    error = false;
    ended = false;
    position = end = 0;
    // A small file needs no large buffer; a record always fits in the smallest.
    const std::size_t wanted = regular ? std::size_t(std::min<std::uint64_t>(capacity, sizeOnOpen + 1)) : capacity;
    const std::size_t size = std::max<std::size_t>(wanted, minimumCapacity);
    if (!buffer || bufferSize < size) {
        buffer.reset(new char[size]);
        bufferSize = size;
    }
    return true;
}

void _InputFile::close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool _InputFile::fill(std::size_t n) {
    if (end - position >= n) return true;
    if (ended) return false;
    // With the unread bytes at the front, the whole buffer is free for reading, so any n up to
    // minimumCapacity fits.
    if (position > 0) {
        std::memmove(buffer.get(), buffer.get() + position, end - position);
        end -= position;
        position = 0;
    }
    while (end < n) {
        // A result of 0 is the end of the file; it ends the input just as an error does, without
        // setting error.
        const ssize_t got = ::read(fd, buffer.get() + end, bufferSize - end);
        if (got > 0) {
            end += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            if (got < 0) error = true;
            ended = true;
            return false;
        }
    }
    return true;
}

const char* _InputFile::take(std::size_t n) {
    if (!fill(n)) return nullptr;
    const char* p = buffer.get() + position;
    position += n;
    return p;
}

int _InputFile::next() {
    if (!fill(1)) return -1;
    return static_cast<unsigned char>(buffer[position++]);
}

std::size_t _InputFile::read(char* dst, std::size_t n) {
    if (position == end) {
        // Nothing buffered: read straight into dst rather than copy twice.
        while (!ended) {
            const ssize_t got = ::read(fd, dst, n);
            if (got > 0) return static_cast<std::size_t>(got);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) error = true;
            ended = true;
        }
        return 0;
    }
    const std::size_t count = std::min(n, end - position);
    std::memcpy(dst, buffer.get() + position, count);
    position += count;
    return count;
}

}  // namespace orvanta::kestrane::gui::util::_
