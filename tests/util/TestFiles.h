#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "util/DataFile.h"
#include "util/PagedBuffer.h"

namespace orvanta::kestrane::gui::tests {

using orvanta::kestrane::gui::util::_::_DataFile;
using orvanta::kestrane::gui::util::_::_PagedBuffer;

// A folder of its own per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->name()) : std::string("x");
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() /
                ("kestrane-util-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + name);
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The names in a folder, to show that a save left nothing behind.
inline std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// While it lives, every write of this process beyond `bytes` into a file
// fails, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);  // the failed write is enough
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*previous)(int) = SIG_DFL;
};

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), std::streamsize(content.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string contentOf(const _PagedBuffer& buffer) {
    std::string bytes(buffer.size(), '\0');
    if (!bytes.empty()) buffer.copyOut(0, bytes.data(), int(bytes.size()));
    return bytes;
}

inline std::string bytesOf(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(char(v));
    return s;
}

// A deterministic byte string that is not a short repetition.
inline std::string testBytes(std::size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    std::uint32_t x = seed * 2654435761u + 12345u;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = char(x >> 16);
    }
    return s;
}

inline void fillBuffer(_PagedBuffer& buffer, const std::string& bytes) {
    buffer.append(bytes.data(), std::uint32_t(bytes.size()));
}

// Reads text through a data file into a fresh buffer with the pattern.
struct Loaded {
    int result;
    std::string bytes;
};

inline Loaded loadText(_DataFile& file, const std::string& text, std::vector<int> pattern = {0xFF}) {
    TempDir dir;
    const std::string path = dir.file("input");
    writeFile(path, text);
    _PagedBuffer buffer(pattern, 0);
    const int result = file.read(path, buffer);
    return {result, contentOf(buffer)};
}

// Lines joined with CR LF, each ended by it.
inline std::string crlf(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) s += std::string(l) + "\r\n";
    return s;
}

}  // namespace orvanta::kestrane::gui::tests
