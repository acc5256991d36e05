/*
 * Keeps the list of attached adapters, where each entry pairs a device with its connect record,
 * and a cache of records keyed by unique id. Both sit under one mutex, which is released before
 * any adapter call or signal. Discovery merges each family's results and refreshes the cache.
 * Connection reuses or appends an entry, opens the adapter and checks its id. Removal takes the
 * entry out under the lock, then closes and announces it outside the lock. Per-index operations
 * take the adapter as a shared_ptr first, so it outlives a concurrent removal, and most run
 * through guarded.
 */
#include "model/device/DeviceModel.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/NotConnectedException.h"
#include "model/device/AdapterFamilies.h"
#include "model/device/DisconnectException.h"

namespace orvanta::kestrane::gui::model::device::_ {

using data::_::_DataDeviceInfo;
using data::_::_Exception;

_DeviceModel::_DeviceModel() = default;

_DeviceModel::~_DeviceModel() {
    // Release in list order; each adapter closes itself. Nothing is emitted.
    for (Entry& entry : devices) entry.device.reset();
}

// ---------------------------------------------------------------- records

std::shared_ptr<const _DataDeviceInfo> _DeviceModel::recordLocked(const Entry& entry) const {
    // An emptied slot or one without a record has nothing cached; otherwise the lookup goes by the
    // entry's unique id, not by its index.
    if (!entry.device || !entry.record) return nullptr;
    auto cached = adapterInfoCache.find(entry.record->uniqueId);
    if (cached != adapterInfoCache.end()) return cached->second;
    return nullptr;
}

void _DeviceModel::storeRecordLocked(const _DataDeviceInfo& info) {
    auto record = std::make_shared<const _DataDeviceInfo>(info);
    // operator[] creates an empty slot for a new id; a slot that already holds a record has it
    // moved to retiredRecords instead of freed, so pointers handed out earlier stay valid.
    auto& slot = adapterInfoCache[info.uniqueId];
    if (slot) retiredRecords.push_back(std::move(slot));
    slot = std::move(record);
}

// ------------------------------------------------------------- discovery

int _DeviceModel::findAdapters(std::shared_ptr<const _DataDeviceInfo[]>* out) {
    // Records are gathered in ADAPTER_FAMILIES order, so the first family's adapters come first in
    // the returned array.
    std::vector<_DataDeviceInfo> found;
    for (const AdapterFamily& family : ADAPTER_FAMILIES) {
        std::shared_ptr<_DataDeviceInfo[]> records;
        int count = 0;
        // A family whose search raises is reported with NO_ADAPTER_INDEX and counts as finding
        // none; the remaining families are still searched.
        try {
            count = family.findAdapters(&records);
        } catch (const _Exception& error) {
            count = 0;
            sigAdapterError(error, NO_ADAPTER_INDEX);
        }
        // The family leaves the array untouched when it reports nothing.
        for (int i = 0; records && i < count; ++i) found.push_back(records[static_cast<std::size_t>(i)]);
    }

    const int total = static_cast<int>(found.size());
    // A zero-length array is still allocated when nothing is found, so a caller asking for records
    // always gets a non-null array.
    std::shared_ptr<_DataDeviceInfo[]> all(new _DataDeviceInfo[found.size()]);
    std::copy(found.begin(), found.end(), all.get());

    {
        std::lock_guard<std::mutex> lock(mutex);
        // For example, an id cached with inUse 0 keeps its cached record, which may hold probe
        // results; a new id, or one cached with inUse 1, is stored from this search.
        for (int i = 0; i < total; ++i) {
            const _DataDeviceInfo& record = all[static_cast<std::size_t>(i)];
            auto cached = adapterInfoCache.find(record.uniqueId);
            // A cached record not in use may carry what a probe filled in.
            if (cached == adapterInfoCache.end() || cached->second->inUse) storeRecordLocked(record);
        }
    }
    // out may be null when the caller only wants the count.
    if (out != nullptr) *out = all;
    return total;
}

void _DeviceModel::probeAdapter(_DataDeviceInfo* info) {
    if (info == nullptr) return;
    // The family is picked by the prefix of the record's type text; a record that no family claims
    // is left untouched.
    const AdapterFamily* family = familyOfType(info->typeName);
    if (family == nullptr) return;
    family->probeAdapter(info);
    // The caller's record is filled in either way, but only a successful probe of a free adapter
    // updates the cache, and only for an id a search has already stored.
    if (info->inUse || info->status != 0) return;
    std::lock_guard<std::mutex> lock(mutex);
    if (adapterInfoCache.count(info->uniqueId) != 0) storeRecordLocked(*info);
}

unsigned short _DeviceModel::requiredLibraryVersion(const std::string& family) const {
    return requiredLibraryVersionOf(family);
}

unsigned short _DeviceModel::libraryVersion(const std::string& family) const { return libraryVersionOf(family); }

// ------------------------------------------------------------ connection

void _DeviceModel::connectAdapters(const std::vector<_DataDeviceInfo>& list) {
    // Each adapter is tried on its own: a failure is wrapped with the serial number and reported
    // with CONNECT_ERROR_INDEX, and the rest of the list is still connected.
    for (const _DataDeviceInfo& info : list) {
        try {
            connectAdapter(info);
        } catch (const _Exception& error) {
            sigConnectError(
                _Exception("Unable to connect to adapter " + info.serialNumber + ":\n" + error.message + ".",
                           SEVERITY_ERROR),
                CONNECT_ERROR_INDEX);
        }
    }
}

int _DeviceModel::findAdapterIndexLocked(std::uint32_t uniqueId) const {
    // Emptied slots are skipped, and the first live entry with a matching id wins; the result is
    // -1 when there is none.
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].device && devices[i].record && devices[i].record->uniqueId == uniqueId)
            return static_cast<int>(i);
    return -1;
}

void _DeviceModel::connectAdapter(const _DataDeviceInfo& info) {
    // A record marked in use is refused before the lock is taken or any entry exists.
    if (info.inUse) throw _Exception("adapter in use", SEVERITY_ERROR);

    std::shared_ptr<_Device> device;
    int index = -1;
    bool alreadyOpen = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // An id already in the list is opened again through its existing entry rather than added a
        // second time.
        index = findAdapterIndexLocked(info.uniqueId);
        if (index >= 0) {
            device = devices[static_cast<std::size_t>(index)].device;
            alreadyOpen = true;
        } else {
            // Refused before anything is appended.
            std::unique_ptr<_Device> created = createDevice(info.typeName);
            if (!created) throw _Exception("unknown adapter type \"" + info.typeName + "\"", SEVERITY_ERROR);
            device = std::move(created);
            // A new adapter is always appended at the end; holes left by earlier removals are not
            // reused.
            index = static_cast<int>(devices.size());
            devices.push_back(Entry{device, std::make_shared<const _DataDeviceInfo>(info)});
        }
    }

    try {
        // open runs outside the lock while the entry is already visible, so another thread may
        // empty the entry meanwhile; the checks below allow for that.
        device->open(info.port);
        // An adapter that reports a different unique id from the record's is closed and refused.
        if (device->uniqueId != info.uniqueId) {
            device->close();
            throw _Exception("serial number mismatch", SEVERITY_ERROR);
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            Entry& entry = devices[static_cast<std::size_t>(index)];
            // The record is replaced only if the entry still holds this adapter; after a
            // concurrent removal the slot holds something else or nothing.
            if (entry.device == device) entry.record = std::make_shared<const _DataDeviceInfo>(info);
        }
        sigAdapterConnected(info, index, alreadyOpen);
    } catch (const _Exception&) {
        Entry taken;
        std::shared_ptr<const _DataDeviceInfo> record;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (index < static_cast<int>(devices.size()) && devices[static_cast<std::size_t>(index)].device == device) {
                record = recordLocked(devices[static_cast<std::size_t>(index)]);
                // The cached record is preferred for the removal notice; the entry's own connect
                // record is used when the cache has none.
                if (!record) record = devices[static_cast<std::size_t>(index)].record;
                taken = extractEntryLocked(index);
            }
        }
        if (taken.device) {
            if (taken.device->isOpen()) taken.device->close();
            taken.device.reset();
        }
        device.reset();
        // An adapter that was attached before is gone now: say so.
        if (alreadyOpen && taken.record && record) {
            const _DataDeviceInfo copy = *record;
            sigAdapterRemoved(&copy, index);
        }
        throw;
    }
}

_DeviceModel::Entry _DeviceModel::extractEntryLocked(int index) {
    Entry taken;
    // An index out of range yields an empty entry.
    if (index < 0 || index >= static_cast<int>(devices.size())) return taken;
    taken = std::move(devices[static_cast<std::size_t>(index)]);
    // The moved-from slot is reset to an empty entry so that it reads as a hole.
    devices[static_cast<std::size_t>(index)] = Entry{};
    while (!devices.empty() && !devices.back().device) devices.pop_back();
    return taken;
}

// --------------------------------------------------------------- removal

void _DeviceModel::closeAndAnnounce(Entry entry, int index) {
    // recordLocked is looked up by the caller; here only the entry's own
    // record is at hand, so the caller passes the chosen one in entry.record.
    if (entry.device) {
        try {
            if (entry.device->isOpen()) entry.device->close();
        } catch (const _Exception&) {
            // The removal is announced all the same.
        }
        entry.device.reset();
    }
    // An entry without any record is released without a notice.
    if (entry.record) {
        // The signal gets a copy, so the receiver's record does not depend on the entry, which is
        // destroyed when this call returns.
        const _DataDeviceInfo copy = *entry.record;
        sigAdapterRemoved(&copy, index);
    }
}

void _DeviceModel::disconnectAdapter(int index) {
    Entry taken;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A range or hole check like this makes a second disconnect of the same index do nothing.
        if (index < 0 || index >= static_cast<int>(devices.size()) || !devices[static_cast<std::size_t>(index)].device)
            return;
        std::shared_ptr<const _DataDeviceInfo> record = recordLocked(devices[static_cast<std::size_t>(index)]);
        taken = extractEntryLocked(index);
        // Announced even when the cache holds nothing for the adapter's id.
        if (record) taken.record = std::move(record);
    }
    // Closing and the signal happen after the lock is released, since receivers call back into the
    // model.
    closeAndAnnounce(std::move(taken), index);
}

void _DeviceModel::disconnectAllAdapters() {
    std::size_t size = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        size = devices.size();
    }
    // The size is read once; indices past a list that shrank meanwhile are skipped by
    // disconnectAdapter's own range check.
    for (std::size_t i = 0; i < size; ++i) disconnectAdapter(static_cast<int>(i));
    std::vector<Entry> rest;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Whatever remains, including holes and any entries added meanwhile, is swapped out under
        // the lock and released after it, with no signal.
        rest.swap(devices);
    }
    rest.clear();
}

void _DeviceModel::closeAll() {
    // The index keeps rising while extraction trims trailing holes, so the loop ends once the
    // index passes the shrinking list; for two adapters, the list is empty after index 1 and the
    // loop stops at 2. No removal is announced.
    for (int index = 0;; ++index) {
        Entry taken;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (index >= static_cast<int>(devices.size())) break;
            taken = extractEntryLocked(index);
        }
        if (taken.device) {
            try {
                if (taken.device->isOpen()) taken.device->close();
            } catch (const _Exception&) {
                // The remaining adapters are still closed.
            }
        }
    }
}

// --------------------------------------------------------------- queries

bool _DeviceModel::isAdapterConnected(int index) const { return connectedDevice(index) != nullptr; }

const _DataDeviceInfo* _DeviceModel::adapterInfo(int index) const {
    std::lock_guard<std::mutex> lock(mutex);
    if (index < 0 || index >= static_cast<int>(devices.size())) return nullptr;
    // Cache records are immutable and retired rather than freed, so the
    // pointer stays valid whatever later searches store.
    return recordLocked(devices[static_cast<std::size_t>(index)]).get();
}

std::shared_ptr<_Device> _DeviceModel::connectedDevice(int index) const {
    std::lock_guard<std::mutex> lock(mutex);
    if (index < 0 || index >= static_cast<int>(devices.size())) return nullptr;
    const std::shared_ptr<_Device>& device = devices[static_cast<std::size_t>(index)].device;
    // An entry whose adapter exists but is closed counts as not connected.
    if (!device || !device->isOpen()) return nullptr;
    return device;
}

std::shared_ptr<_Device> _DeviceModel::requireConnected(int index) const {
    std::shared_ptr<_Device> device = connectedDevice(index);
    // Doing nothing here would let an operation report success with nothing
    // sent, or take a byte of an empty reply. Not reported here: the caller
    // knows what it was doing with the adapter.
    if (!device) throw data::_::_NotConnectedException("Adapter not connected.", SEVERITY_ERROR);
    return device;
}

// ---------------------------------------------------- settings, transfers

void _DeviceModel::reportDisconnect(const _Exception& error, int index) {
    // The error is reported first, while the index still names the adapter; then the entry is
    // removed and its removal announced.
    sigAdapterError(error, index);
    disconnectAdapter(index);
}

template <typename Call>
void _DeviceModel::guarded(int index, Call call) {
    // A lost adapter is reported and removed before the exception goes on, while any other
    // _Exception is only reported; the disconnect handler comes first so it takes precedence.
    try {
        call();
    } catch (const _DisconnectException& error) {
        reportDisconnect(error, index);
        throw;
    } catch (const _Exception& error) {
        sigAdapterError(error, index);
        throw;
    }
}

void _DeviceModel::setBusMode(DataDeviceMode mode, int index) {
    auto device = requireConnected(index);
    // The change signal is emitted inside the guarded call, so it fires only after the adapter has
    // accepted the setting.
    guarded(index, [&] {
        device->setBusMode(mode);
        sigBusModeChanged(mode, index);
    });
}

void _DeviceModel::setSlaveAddress(unsigned short address, int index) {
    auto device = requireConnected(index);
    guarded(index, [&] {
        device->setSlaveAddress(address);
        sigSlaveAddressChanged(address, index);
    });
}

void _DeviceModel::setSpiMode(DataSpiMode mode, int index) {
    auto device = requireConnected(index);
    guarded(index, [&] {
        device->setSpiMode(mode);
        sigSpiModeChanged(mode, index);
    });
}

void _DeviceModel::setBitorder(DataBitorder order, int index) {
    auto device = requireConnected(index);
    guarded(index, [&] {
        device->setBitorder(order);
        sigBitorderChanged(order, index);
    });
}

void _DeviceModel::setSsPolarity(bool activeLow, int index) {
    auto device = requireConnected(index);
    guarded(index, [&] {
        device->setSsPolarity(activeLow);
        sigSsPolarityChanged(activeLow, index);
    });
}

void _DeviceModel::setOutputEnable(bool on, int index) {
    auto device = requireConnected(index);
    guarded(index, [&] {
        device->setOutputEnable(on);
        sigOutputEnableChanged(on, index);
    });
}

void _DeviceModel::setTenBitAddress(bool on, int index) {
    auto device = requireConnected(index);
    guarded(index, [&] {
        device->setTenBitAddress(on);
        sigTenBitAddressChanged(on, index);
    });
}

void _DeviceModel::setCombinedFormat(bool on, int index) {
    auto device = requireConnected(index);
    guarded(index, [&] {
        device->setCombinedFormat(on);
        sigCombinedFormatChanged(on, index);
    });
}

void _DeviceModel::setNoStop(bool on, int index) {
    auto device = requireConnected(index);
    guarded(index, [&] {
        device->setNoStop(on);
        sigNoStopChanged(on, index);
    });
}

void _DeviceModel::setPullups(bool on, int index) {
    auto device = requireConnected(index);
    guarded(index, [&] {
        device->setPullups(on);
        sigPullupsChanged(on, index);
    });
}

void _DeviceModel::setTargetPower(unsigned char on, int index) {
    auto device = requireConnected(index);
    guarded(index, [&] {
        // The adapter gets the byte as a bool, while the signal carries the byte exactly as given.
        device->setTargetPower(on != 0);
        sigTargetPowerChanged(on, index);
    });
}

void _DeviceModel::setWriteData(const std::string& data, int index) {
    auto device = requireConnected(index);
    guarded(index, [&] {
        device->setWriteData(data);
        sigWriteDataSet(data, index);
    });
}

// Unlike the other setters, this one never raises a failure. A closed index returns -1 without any
// report; a failing adapter is reported and the result stays -1. On success, the signal carries
// both the requested rate and the value the adapter returned.
int _DeviceModel::setBitrate(int kHz, int index) {
    int result = -1;
    auto device = connectedDevice(index);
    if (!device) return result;
    try {
        result = device->setBitrate(kHz);
        sigBitrateChanged(kHz, result, index);
    } catch (const _DisconnectException& error) {
        reportDisconnect(error, index);
    } catch (const _Exception& error) {
        sigAdapterError(error, index);
    }
    return result;
}

void _DeviceModel::reapplyBitrate(int index) {
    auto device = requireConnected(index);
    // Only a lost adapter is reported here; any other failure leaves without a report.
    try {
        device->reapplyBitrate();
    } catch (const _DisconnectException& error) {
        reportDisconnect(error, index);
        throw;
    }
}

bool _DeviceModel::getTargetPower(int index) {
    // A closed index answers false without a report; as in reapplyBitrate, only a lost adapter is
    // reported.
    auto device = connectedDevice(index);
    if (!device) return false;
    try {
        return device->getTargetPower();
    } catch (const _DisconnectException& error) {
        reportDisconnect(error, index);
        throw;
    }
}

void _DeviceModel::commitBatch(int index) {
    auto device = requireConnected(index);
    guarded(index, [&] { device->commitBatch(); });
}

void _DeviceModel::write(const std::string& data, bool keepResponse, int index) {
    auto device = requireConnected(index);
    device->setWriteData(data);
    int sent = 0;
    guarded(index, [&] { sent = device->write(keepResponse); });
    // A negative count that comes back without an exception is raised after guarded, so it gets no
    // sigAdapterError report.
    if (sent < 0) throw _Exception("Unknown send failure", SEVERITY_ERROR);
}

int _DeviceModel::read(std::string* out, int length, int index) {
    auto device = requireConnected(index);
    int received = 0;
    guarded(index, [&] { received = device->read(length, out); });
    if (received < 0) throw _Exception("Unknown receive failure", SEVERITY_ERROR);
    // The received data is signalled only on success; out is dereferenced here, so it must not be
    // null.
    sigDataReceived(*out, index);
    return received;
}

// sleep, beginBatch and clearReadBuffer call the adapter directly, outside guarded: their failures
// are neither reported nor cause a lost adapter to be removed.
void _DeviceModel::sleep(long ns, int index) { requireConnected(index)->sleep(ns); }

void _DeviceModel::beginBatch(int index) { requireConnected(index)->beginBatch(); }

void _DeviceModel::clearReadBuffer(int index) { requireConnected(index)->readBuffer.clear(); }

unsigned int _DeviceModel::maxTransferSize(int index) {
    // Raised rather than answered with 0, on which a caller's chunking would
    // never progress.
    return requireConnected(index)->maxTransferSize();
}

DataDeviceMode _DeviceModel::getBusMode(int index) {
    auto device = connectedDevice(index);
    // A closed index raises a plain _Exception here, not the _NotConnectedException of
    // requireConnected.
    if (!device) throw _Exception("Adapter not connected.", SEVERITY_ERROR);
    return device->getBusMode();
}

}  // namespace orvanta::kestrane::gui::model::device::_
