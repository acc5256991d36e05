#pragma once

#include <memory>
#include <string>

#include "model/device/Device.h"

namespace orvanta::kestrane::gui::model::device::_ {

// A new, closed adapter of the family whose word ("velkin", "tamsel") begins
// the type text, compared without regard to case; null for any other text.
std::unique_ptr<_Device> createDevice(const std::string& typeName);

// The library version the program requires of a family (the whole text must be
// the family word, any case); 0 for any other word.
unsigned short requiredLibraryVersionOf(const std::string& family);

// The version of the family's loaded library; 0 for a word that names no
// family. Raises the family's _Exception when the version cannot be read.
unsigned short libraryVersionOf(const std::string& family);

}  // namespace orvanta::kestrane::gui::model::device::_
