#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// An in-memory file with a path, so that the readers open it by name as they
// open any data file, without touching the disk for every input.
class FuzzFile {
public:
    explicit FuzzFile(const char* name) : fd(::memfd_create(name, 0)) {
        if (fd < 0) __builtin_trap();
        path = "/proc/self/fd/" + std::to_string(fd);
    }

    void set(const std::uint8_t* data, std::size_t size) {
        if (::ftruncate(fd, 0) != 0) __builtin_trap();
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(fd, data + done, size - done, off_t(done));
            if (n <= 0) __builtin_trap();
            done += std::size_t(n);
        }
    }

    int fd;
    std::string path;
};
