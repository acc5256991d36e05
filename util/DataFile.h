#pragma once

#include <cstdint>
#include <string>

#include "util/PagedBuffer.h"

// One past the highest address an address-based file may use: 100 MB.
constexpr std::uint32_t DATA_FILE_MAXIMUM_SIZE = 104857600;

// What read and write return. The caller keeps a read buffer after 0, -5 and
// -7 and discards it after any other value.
enum DataFileResult {
    DATA_FILE_OK = 0,
    DATA_FILE_OPEN_FAILED = -1,
    DATA_FILE_BAD_FORMAT = -2,
    DATA_FILE_COUNT_MISMATCH = -5,
    DATA_FILE_BAD_CHECKSUM = -6,
    DATA_FILE_START_ADDRESS_IGNORED = -7,
};

namespace orvanta::kestrane::gui::util::_ {

// A data file of one format. The readers fill a freshly constructed buffer,
// whose fill pattern shows in every gap; the writers write the buffer's
// content from position 0. Results are DataFileResult codes; the one
// exception is the data::_::_Exception for content beyond maximumSize.
// Writing is on one thread at a time only by convention: nothing is shared.
class _DataFile {
public:
    _DataFile();
    virtual ~_DataFile();

    // The base does nothing and returns 0.
    virtual int read(const std::string& path, _PagedBuffer& data);
    // The base does nothing and returns 0. A write that fails after the open
    // (disk full, a failed close) also returns DATA_FILE_OPEN_FAILED: a
    // truncated file is never reported as saved, and the file it was to
    // replace is left as it was (_OutputFile).
    virtual int write(const std::string& path, const _PagedBuffer& data);

    std::uint32_t maximumSize;

protected:
    // Raises the out-of-range error, "... maximum allowable 100 MB.".
    [[noreturn]] void raiseOutOfRange() const;
};

}  // namespace orvanta::kestrane::gui::util::_
