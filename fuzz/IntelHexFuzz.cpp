/*
 * Feeds each fuzz input through fuzzReader with the _DataFileIntelHex format.
 */
#include "ReaderFuzz.h"
#include "util/DataFileIntelHex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzReader<orvanta::kestrane::gui::util::_::_DataFileIntelHex>(data, size);
}
