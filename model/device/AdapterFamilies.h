#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DataDeviceInfo.h"
#include "model/device/Device.h"

namespace orvanta::kestrane::gui::model::device::_ {

// One adapter family: everything the rest of the device area knows of it.
// The family word begins the type text of every record the family makes
// ("Velkin I2C/SPI") and is compared without regard to case.
struct AdapterFamily {
    const char* word;                      // "velkin"
    std::uint16_t requiredLibraryVersion;  // also the loader's version window
    unsigned short (*libraryVersion)();    // of the loaded library; raises the family's _Exception
    int (*findAdapters)(std::shared_ptr<data::_::_DataDeviceInfo[]>* out);
    void (*probeAdapter)(data::_::_DataDeviceInfo* info);
    std::unique_ptr<_Device> (*create)();  // a new, closed adapter
};

// The families in search order: their adapters are listed in this order.
extern const AdapterFamily ADAPTER_FAMILIES[2];

// The family whose word begins the type text; null for any other text.
const AdapterFamily* familyOfType(const std::string& typeName);

// The family whose word is the whole text; null for any other text.
const AdapterFamily* familyNamed(const std::string& name);

// A new, closed adapter of the family of the type text; null for any other text.
std::unique_ptr<_Device> createDevice(const std::string& typeName);

// The library version the program requires of a family (the whole text must be
// the family word, any case); 0 for any other word.
unsigned short requiredLibraryVersionOf(const std::string& family);

// The version of the family's loaded library; 0 for a word that names no
// family. Raises the family's _Exception when the version cannot be read.
unsigned short libraryVersionOf(const std::string& family);

}  // namespace orvanta::kestrane::gui::model::device::_
