/*
 * Runs one family's two-call enumeration. The first call gives the number of adapters. The second
 * fills zeroed vectors of that size with port words and unique ids. Each reported adapter then
 * becomes a record holding its port, in-use flag, type text, id and formatted serial number.
 */
#include "model/device/AdapterSearch.h"

#include <algorithm>
#include <vector>

namespace orvanta::kestrane::gui::model::device::_ {

int findAdaptersWith(const AdapterSearch& search, std::shared_ptr<data::_::_DataDeviceInfo[]>* out) {
    // Called with no buffer, its return value is taken as the number of adapters.
    const int n = search.findDevices(0, nullptr);
    if (search.errors.meansNoAdapters(n)) return 0;
    if (n < 0) search.errors.failSearch(n);

    // Zeroed, and only what the second call reports is used: an adapter
    // unplugged between the two calls must not leave a record of garbage.
    std::vector<std::uint16_t> ports(static_cast<std::size_t>(n), 0);
    std::vector<std::uint32_t> ids(static_cast<std::size_t>(n), 0);
    const int found = n > 0 ? search.findDevicesExt(n, ports.data(), n, ids.data()) : 0;
    if (search.errors.meansNoAdapters(found)) return 0;
    if (found < 0) search.errors.failSearch(found);
    // The smaller of the two counts wins: if n is 3 and the second call reports 2, only two
    // records are built.
    const int count = std::min(n, found);

    std::shared_ptr<data::_::_DataDeviceInfo[]> records(new data::_::_DataDeviceInfo[static_cast<std::size_t>(count)]);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        data::_::_DataDeviceInfo& record = records[i];
        // The low byte of the port word is the port number; the in-use flag is a separate bit of
        // the same word.
        record.port = static_cast<std::uint8_t>(ports[i] & 0xFF);
        record.inUse = (ports[i] & data::_::PORT_IN_USE_BIT) != 0 ? 1 : 0;
        record.typeName = search.typeName;
        record.uniqueId = ids[i];
        record.serialNumber = data::_::formatSerialNumber(record.uniqueId);
    }
    *out = records;
    return count;
}

}  // namespace orvanta::kestrane::gui::model::device::_
