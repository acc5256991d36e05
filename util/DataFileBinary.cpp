#include "util/DataFileBinary.h"

#include <algorithm>
#include <memory>

#include "util/InputFile.h"
#include "util/OutputFile.h"

namespace orvanta::kestrane::gui::util::_ {

namespace {
constexpr std::uint32_t CHUNK = 1 << 16;
}

int _DataFileBinary::read(const std::string& path, _PagedBuffer& data) {
    _InputFile in;
    // A directory or a device is no data file: refusing it here keeps it from
    // loading as empty (or, for a device, endlessly).
    if (!in.open(path) || !in.isRegularFile()) return DATA_FILE_OPEN_FAILED;
    if (in.fileSize() > maximumSize) raiseOutOfRange();

    data.clear();
    std::unique_ptr<char[]> chunk(new char[CHUNK]);
    std::uint64_t total = 0;
    for (;;) {
        const std::size_t n = in.read(chunk.get(), CHUNK);
        if (n == 0) break;
        total += n;
        if (total > maximumSize) raiseOutOfRange();  // the file grew while we read it
        data.append(chunk.get(), static_cast<std::uint32_t>(n));
    }
    return in.failed() ? DATA_FILE_OPEN_FAILED : DATA_FILE_OK;
}

int _DataFileBinary::write(const std::string& path, const _PagedBuffer& data) {
    _OutputFile out;
    if (!out.open(path)) return DATA_FILE_OPEN_FAILED;
    const std::uint32_t size = data.size();
    for (std::uint64_t offset = 0; offset < size; offset += CHUNK) {
        const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::uint64_t>(CHUNK, size - offset));
        char* dst = out.space(n);
        out.commit(static_cast<std::size_t>(data.copyOut(static_cast<std::uint32_t>(offset), dst, int(n))));
    }
    return out.finish() ? DATA_FILE_OK : DATA_FILE_OPEN_FAILED;
}

}  // namespace orvanta::kestrane::gui::util::_
