#include "util/OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta::kestrane::gui::util::_ {

namespace {

// Blocks at least this large skip the buffer: copying them first gains nothing.
constexpr std::size_t DIRECT_WRITE = 64 * 1024;
// How much written data may wait before the disk is asked to start on it.
constexpr std::uint64_t EARLY_WRITE_BACK = 8 << 20;
// As many links as the system itself follows before it gives up.
constexpr int MAXIMUM_LINKS = 40;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that a path names in the end, every symbolic link followed: a
// save replaces that file, and the links keep pointing at it. Empty, with
// errno set, when the links do not end.
std::string followLinks(std::string path) {
    for (int links = 0; links <= MAXIMUM_LINKS; ++links) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n <= 0 || std::size_t(n) >= sizeof target) return path;  // the open will tell what is wrong
        const std::string next(target, std::size_t(n));
        path = next[0] == '/' ? next : folderOf(path) + "/" + next;
    }
    errno = ELOOP;
    return std::string();
}

// Non-blocking only for the open itself: a FIFO without a reader would hang it.
int openWithoutBlocking(const char* path, int flags, mode_t mode) {
    const int fd = ::open(path, flags | O_WRONLY | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) return -1;
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int number = errno;
        ::close(fd);
        errno = number;
        return -1;
    }
    return fd;
}

// A new file beside the target, hidden and named after it. It starts private
// when it will replace a file, whose owner and permissions it then takes
// (the owner first: changing it clears the set-id bits); a new file gets what
// a plain create would give it.
int createBeside(const std::string& target, const struct stat* old, std::string& created) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    // Short enough for the longest name the folder takes, with room for the suffix.
    const std::string name = target.substr(folder.size()).substr(0, NAME_MAX - 16);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x~", unsigned(random()));
        const std::string path = folder + "." + name + suffix;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, old ? 0600 : 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        if (old) {
            if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
                // Not ours to give away: the replacement stays ours, like a file we create.
            }
            ::fchmod(fd, old->st_mode & 07777);
        }
        created = path;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

_OutputFile::_OutputFile() = default;

_OutputFile::~_OutputFile() { discard(); }

void _OutputFile::discard() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temporaryPath.empty()) ::unlink(temporaryPath.c_str());
    temporaryPath.clear();
    targetPath.clear();
}

void _OutputFile::fail(int number) {
    if (error == 0) error = number != 0 ? number : EIO;
}

bool _OutputFile::open(const std::string& path) {
    discard();
    error = 0;
    used = 0;
    written = started = 0;
    const std::string target = followLinks(path);
    if (target.empty()) {
        fail(errno);
        return false;
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        fail(errno);
        return false;
    }
    // A link whose text names no file although the path opens (a descriptor
    // link of /proc to an anonymous or deleted file): nothing can be put beside
    // it, so it is written directly, like a device.
    struct stat named {};
    const bool opaqueLink = !exists && target != path && ::stat(path.c_str(), &named) == 0;
    if (opaqueLink) {
        fd = openWithoutBlocking(path.c_str(), O_TRUNC, 0666);
    } else if (!exists || S_ISREG(st.st_mode)) {
        // A file we may not write is refused, as the plain open refused it:
        // the rename would replace it all the same.
        if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            fail(errno);
            return false;
        }
        fd = createBeside(target, exists ? &st : nullptr, temporaryPath);
        if (fd >= 0) {
            targetPath = target;
        } else if (exists && (errno == EACCES || errno == EPERM)) {
            // A writable file in a folder that is not: as before, or no save at all.
            fd = openWithoutBlocking(target.c_str(), O_TRUNC, 0666);
        }
    } else {
        fd = openWithoutBlocking(target.c_str(), O_CREAT | O_TRUNC, 0666);
    }
    if (fd < 0) {
        fail(errno);
        return false;
    }
    if (!buffer) buffer.reset(new char[capacity]);
    return true;
}

void _OutputFile::writeOut(const char* src, std::size_t n) {
    std::size_t done = 0;
    while (error == 0 && done < n) {
        const ssize_t count = ::write(fd, src + done, n - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            fail(count < 0 ? errno : ENOSPC);  // a write that makes no progress
        }
    }
    written += done;
#ifdef SYNC_FILE_RANGE_WRITE
    // The disk starts on what is written while we format the rest, so that
    // the flush before the file moves into place has little left to wait for.
    if (!temporaryPath.empty() && written - started >= EARLY_WRITE_BACK) {
        ::sync_file_range(fd, off_t(started), off_t(written - started), SYNC_FILE_RANGE_WRITE);
        started = written;
    }
#endif
}

void _OutputFile::flush() {
    writeOut(buffer.get(), used);
    used = 0;
}

char* _OutputFile::space(std::size_t n) {
    if (capacity - used < n) flush();
    return buffer.get() + used;
}

void _OutputFile::write(const char* src, std::size_t n) {
    if (n >= DIRECT_WRITE) {
        flush();
        writeOut(src, n);
        return;
    }
    if (capacity - used < n) flush();
    std::memcpy(buffer.get() + used, src, n);
    used += n;
}

bool _OutputFile::finish() {
    if (fd < 0) return false;
    flush();
    const bool replacing = !temporaryPath.empty();
    // On the disk before it replaces the old file: else a crash soon after
    // could leave the name on an empty file. It also reports what the system
    // could only find out when writing back.
    if (replacing && error == 0 && ::fsync(fd) != 0) fail(errno);
    if (::close(fd) != 0) fail(errno);
    fd = -1;
    if (replacing && error == 0 && ::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) fail(errno);
    if (error == 0) temporaryPath.clear();
    discard();
    return error == 0;
}

}  // namespace orvanta::kestrane::gui::util::_
