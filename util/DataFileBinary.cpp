#include "util/DataFileBinary.h"

#include <algorithm>

#include "util/InputFile.h"
#include "util/OutputFile.h"

namespace orvanta::kestrane::gui::util::_ {

namespace {
// What one read asks for beyond the size the file had when opened: a file
// that grows while we read it still ends at the limit.
constexpr std::uint64_t GROWTH = 1 << 16;
constexpr std::uint64_t LARGEST_READ = 1 << 30;
}  // namespace

// The file goes straight into the buffer's pages, and the pages it covers
// whole are never filled from the pattern first.
int _DataFileBinary::read(const std::string& path, _PagedBuffer& data) {
    _InputFile in;
    // A directory or a device is no data file: refusing it here keeps it from
    // loading as empty (or, for a device, endlessly).
    if (!in.open(path) || !in.isRegularFile()) return DATA_FILE_OPEN_FAILED;
    if (in.fileSize() > maximumSize) raiseOutOfRange();

    data.clear();
    std::uint64_t total = 0;
    for (;;) {
        // The rest of the file, then one byte to find its end (or that it grew).
        const std::uint64_t size = in.fileSize();
        const std::uint64_t expected = size > total ? size - total : size == total ? 1 : GROWTH;
        const std::uint64_t wanted = std::min({expected, maximumSize + std::uint64_t(1) - total, LARGEST_READ});
        std::uint32_t room = 0;
        unsigned char* dst = data.appendSpace(static_cast<std::uint32_t>(wanted), room);
        const std::size_t n = in.read(reinterpret_cast<char*>(dst), room);
        total += n;
        if (total > maximumSize) {  // the file grew while we read it
            data.appendCommit(0);
            raiseOutOfRange();
        }
        data.appendCommit(static_cast<std::uint32_t>(n));
        if (n == 0) break;
    }
    return in.failed() ? DATA_FILE_OPEN_FAILED : DATA_FILE_OK;
}

// Straight from the buffer's pages, a run of adjacent pages at a time.
int _DataFileBinary::write(const std::string& path, const _PagedBuffer& data) {
    _OutputFile out;
    if (!out.open(path)) return DATA_FILE_OPEN_FAILED;
    std::uint32_t count = 0;
    for (std::uint32_t offset = 0; const unsigned char* bytes = data.run(offset, count); offset += count)
        out.write(reinterpret_cast<const char*>(bytes), count);
    return out.finish() ? DATA_FILE_OK : DATA_FILE_OPEN_FAILED;
}

}  // namespace orvanta::kestrane::gui::util::_
