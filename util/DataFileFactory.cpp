/*
 * Maps a type code to a new data file the caller owns; an unknown code gets the base class, whose
 * read and write do nothing.
 */
#include "util/DataFileFactory.h"

#include "util/DataFileBinary.h"
#include "util/DataFileIntelHex.h"
#include "util/DataFileSRecord.h"

namespace orvanta::kestrane::gui::util::_ {

std::unique_ptr<_DataFile> createDataFile(int type) {
    switch (type) {
    case DATA_FILE_TYPE_INTEL_HEX: return std::make_unique<_DataFileIntelHex>();
    case DATA_FILE_TYPE_SRECORD: return std::make_unique<_DataFileSRecord>();
    case DATA_FILE_TYPE_BINARY: return std::make_unique<_DataFileBinary>();
    default: return std::make_unique<_DataFile>();
    }
}

}  // namespace orvanta::kestrane::gui::util::_
