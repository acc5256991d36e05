#pragma once

#include <cstdint>
#include <memory>

#include "data/DataDeviceInfo.h"
#include "model/device/FamilyErrors.h"

namespace orvanta::kestrane::gui::model::device::_ {

// The two-call enumeration both families share: first the count, then the
// port words and unique ids. A status that the family's errors read as "no
// adapters" finds none; any other negative status raises the family's message.
struct AdapterSearch {
    int (*findDevices)(int count, std::uint16_t* ports);
    int (*findDevicesExt)(int portCount, std::uint16_t* ports, int idCount, std::uint32_t* uniqueIds);
    const _FamilyErrors& errors;
    const char* typeName;
};

// Fills *out with one never-probed record per reported adapter; returns their number.
int findAdaptersWith(const AdapterSearch& search, std::shared_ptr<data::_::_DataDeviceInfo[]>* out);

}  // namespace orvanta::kestrane::gui::model::device::_
