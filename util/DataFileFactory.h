#pragma once

#include <memory>

#include "util/DataFile.h"

// The type codes of the data-file factory.
enum DataFileType {
    DATA_FILE_TYPE_INTEL_HEX = 0,
    DATA_FILE_TYPE_SRECORD = 1,
    DATA_FILE_TYPE_BINARY = 2,
};

namespace orvanta::kestrane::gui::util::_ {

// The data file of a type code; any other code gives a plain _DataFile whose
// read and write do nothing and return 0. The one place that names the formats.
std::unique_ptr<_DataFile> createDataFile(int type);

}  // namespace orvanta::kestrane::gui::util::_
