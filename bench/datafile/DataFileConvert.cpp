// Loads a data file through the data-file classes and saves it in another
// format: the unit of work that bench/datafile/compare.py times.
//   datafile_convert <hex|srec|bin> <input> <hex|srec|bin> <output>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/Exception.h"
#include "util/DataFileFactory.h"
#include "util/PagedBuffer.h"

using namespace orvanta::kestrane::gui;

namespace {

// Maps a format name to its data-file type, or -1 for any other name; the match is exact and
// case-sensitive, so "HEX" is refused.
int typeOf(const char* name) {
    if (std::strcmp(name, "hex") == 0) return DATA_FILE_TYPE_INTEL_HEX;
    if (std::strcmp(name, "srec") == 0) return DATA_FILE_TYPE_SRECORD;
    if (std::strcmp(name, "bin") == 0) return DATA_FILE_TYPE_BINARY;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong count or format name ends with status 2 before any file is opened.
    if (argc != 5 || typeOf(argv[1]) < 0 || typeOf(argv[3]) < 0) {
        std::fprintf(stderr, "usage: %s <hex|srec|bin> <input> <hex|srec|bin> <output>\n", argv[0]);
        return 2;
    }
    try {
        util::_::_PagedBuffer buffer({0xFF}, 0);
        const int loaded = util::_::createDataFile(typeOf(argv[1]))->read(argv[2], buffer);
        // A count mismatch and an ignored start address still count as loaded, so the file is
        // converted with what was read; any other code stops before the output is written.
        if (loaded != DATA_FILE_OK && loaded != DATA_FILE_COUNT_MISMATCH && loaded != DATA_FILE_START_ADDRESS_IGNORED) {
            std::fprintf(stderr, "load of %s failed: %d\n", argv[2], loaded);
            return 1;
        }
        const int saved = util::_::createDataFile(typeOf(argv[3]))->write(argv[4], buffer);
        if (saved != DATA_FILE_OK) {
            std::fprintf(stderr, "save of %s failed: %d\n", argv[4], saved);
            return 1;
        }
        return 0;
    } catch (const data::_::_Exception& e) {
        std::fprintf(stderr, "%s\n", e.message.c_str());
        return 1;
    }
}
