/*
 * Feeds each fuzz input through fuzzReader with the _DataFileSRecord format.
 */
#include "ReaderFuzz.h"
#include "util/DataFileSRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzReader<orvanta::kestrane::gui::util::_::_DataFileSRecord>(data, size);
}
