#pragma once

#include <cstring>

#include "FuzzFile.h"
#include "data/Exception.h"
#include "util/DataFile.h"
#include "util/PagedBuffer.h"

// One input through a reader; whatever loads must survive a write and a
// second read unchanged, which checks the writer against the reader too.
template <class Format>
int fuzzReader(const std::uint8_t* data, std::size_t size) {
    using namespace orvanta::kestrane::gui;
    static FuzzFile input("fuzz-input");
    static FuzzFile output("fuzz-output");
    input.set(data, size);

    Format file;
    file.maximumSize = 1 << 20;  // the limit's logic, at a size that keeps runs fast
    util::_::_PagedBuffer buffer({0xFF, 0x00, 0x5A}, 0);
    int result;
    try {
        result = file.read(input.path, buffer);
    } catch (const data::_::_Exception& e) {
        if (e.code != 2 || e.message.find("maximum allowable 1 MB.") == std::string::npos) __builtin_trap();
        return 0;
    }
    if (buffer.size() > file.maximumSize) __builtin_trap();
    if (result != DATA_FILE_OK && result != DATA_FILE_COUNT_MISMATCH && result != DATA_FILE_START_ADDRESS_IGNORED)
        return 0;

    if (file.write(output.path, buffer) != DATA_FILE_OK) __builtin_trap();
    util::_::_PagedBuffer again({0x00}, 0);
    if (file.read(output.path, again) != DATA_FILE_OK) __builtin_trap();
    if (again.size() != buffer.size()) __builtin_trap();
    static char a[65536], b[65536];
    for (std::uint32_t pos = 0; pos < buffer.size(); pos += sizeof a) {
        const int n = buffer.copyOut(pos, a, int(sizeof a));
        if (again.copyOut(pos, b, int(sizeof b)) != n || std::memcmp(a, b, std::size_t(n)) != 0) __builtin_trap();
    }
    return 0;
}
