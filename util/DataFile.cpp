/*
 * The base data file: it reads and writes nothing and gives every format the 100 MB limit and its
 * error.
 */
#include "util/DataFile.h"

#include "data/Exception.h"

namespace orvanta::kestrane::gui::util::_ {

_DataFile::_DataFile() : maximumSize(DATA_FILE_MAXIMUM_SIZE) {}

_DataFile::~_DataFile() = default;

int _DataFile::read(const std::string&, _PagedBuffer&) { return DATA_FILE_OK; }

int _DataFile::write(const std::string&, const _PagedBuffer&) { return DATA_FILE_OK; }

void _DataFile::raiseOutOfRange() const {
    // maximumSize >> 20 gives whole megabytes: 104857600 gives 100.
    throw data::_::_Exception("Data file contained an address which was outside the maximum allowable " +
                                  std::to_string(maximumSize >> 20) + " MB.",
                              2);
}

}  // namespace orvanta::kestrane::gui::util::_
