#pragma once

#include "util/DataFile.h"

namespace orvanta::kestrane::gui::util::_ {

// Raw binary: the file holds exactly the buffer's bytes from position 0.
// Only a regular file is read, and one beyond maximumSize is refused before
// any of it is read: the rest of the program is built for that limit.
class _DataFileBinary : public _DataFile {
public:
    int read(const std::string& path, _PagedBuffer& data) override;
    int write(const std::string& path, const _PagedBuffer& data) override;
};

}  // namespace orvanta::kestrane::gui::util::_
