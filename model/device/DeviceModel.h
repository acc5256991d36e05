#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/DataDeviceInfo.h"
#include "data/DeviceSettings.h"
#include "data/Exception.h"
#include "data/Signal.h"
#include "model/device/Device.h"

namespace orvanta::kestrane::gui::model::device::_ {

// Index values with a meaning of their own in error reports.
constexpr int NO_ADAPTER_INDEX = -1;
constexpr int CONNECT_ERROR_INDEX = -2;

// The attached adapters by adapter index, with their settings and transfers.
//
// Threads: discovery, connection and removal run on the main thread; the
// per-adapter operations also run on worker threads, one worker per index. The
// list and the record cache are guarded by one mutex, which is never held while
// an adapter library is called or a signal is emitted (receivers call back into
// the model). An adapter object stays alive while an operation uses it, even
// when its entry is emptied meanwhile.
//
// Signals carry copies: a record given to a receiver is the receiver's for the
// length of the call, whatever another thread does to the cache meanwhile.
class _DeviceModel {
public:
    using DeviceInfo = data::_::_DataDeviceInfo;
    using Exception = data::_::_Exception;

    _DeviceModel();
    virtual ~_DeviceModel();

    _DeviceModel(const _DeviceModel&) = delete;
    _DeviceModel& operator=(const _DeviceModel&) = delete;

    // I2C settings (virtual, in this order).
    virtual void setTenBitAddress(bool on, int index);
    virtual void setCombinedFormat(bool on, int index);
    virtual void setNoStop(bool on, int index);
    virtual void setPullups(bool on, int index);
    // Closes and releases every adapter; emits nothing.
    virtual void closeAll();

    data::Signal<void(const DeviceInfo& info, int index, bool alreadyOpen)> sigAdapterConnected;
    data::Signal<void(const DeviceInfo* info, int index)> sigAdapterRemoved;
    data::Signal<void(const Exception& error, int index)> sigAdapterError;
    data::Signal<void(const Exception& error, int index)> sigConnectError;
    data::Signal<void(DataDeviceMode mode, int index)> sigBusModeChanged;
    data::Signal<void(unsigned short address, int index)> sigSlaveAddressChanged;
    data::Signal<void(DataSpiMode mode, int index)> sigSpiModeChanged;
    data::Signal<void(DataBitorder order, int index)> sigBitorderChanged;
    data::Signal<void(unsigned char on, int index)> sigTargetPowerChanged;
    data::Signal<void(int requestedKHz, int actualKHz, int index)> sigBitrateChanged;
    data::Signal<void(bool activeLow, int index)> sigSsPolarityChanged;
    data::Signal<void(bool on, int index)> sigOutputEnableChanged;
    data::Signal<void(bool on, int index)> sigTenBitAddressChanged;
    data::Signal<void(bool on, int index)> sigCombinedFormatChanged;
    data::Signal<void(bool on, int index)> sigNoStopChanged;
    data::Signal<void(bool on, int index)> sigPullupsChanged;
    data::Signal<void(const std::string& data, int index)> sigWriteDataSet;
    data::Signal<void(const std::string& data, int index)> sigDataSent;
    data::Signal<void(const std::string& data, int index)> sigDataReceived;

    // Discovery and connection.
    int findAdapters(std::shared_ptr<const DeviceInfo[]>* out);
    void probeAdapter(DeviceInfo* info);
    void connectAdapters(const std::vector<DeviceInfo>& list);
    bool isAdapterConnected(int index) const;
    // The record of the attached adapter at the index, null when none. A
    // record once handed out is never changed or freed while the model lives.
    const DeviceInfo* adapterInfo(int index) const;
    void disconnectAdapter(int index);
    void disconnectAllAdapters();
    unsigned short requiredLibraryVersion(const std::string& family) const;
    unsigned short libraryVersion(const std::string& family) const;

    // Settings and transfers of one adapter. Every one of them raises
    // _NotConnectedException "Adapter not connected." without a report when
    // the index holds no connected adapter, except setBitrate (-1) and
    // getTargetPower (false).
    void setBusMode(DataDeviceMode mode, int index);
    void setSlaveAddress(unsigned short address, int index);
    void setSpiMode(DataSpiMode mode, int index);
    void setBitorder(DataBitorder order, int index);
    void setSsPolarity(bool activeLow, int index);
    void setOutputEnable(bool on, int index);
    void setTargetPower(unsigned char on, int index);
    void setWriteData(const std::string& data, int index);
    // Failures are reported, never raised: -1 when nothing was set.
    int setBitrate(int kHz, int index);
    void reapplyBitrate(int index);
    bool getTargetPower(int index);
    void commitBatch(int index);
    void write(const std::string& data, bool keepResponse, int index);
    int read(std::string* out, int length, int index);
    void sleep(long ns, int index);
    void beginBatch(int index);
    void clearReadBuffer(int index);
    unsigned int maxTransferSize(int index);
    DataDeviceMode getBusMode(int index);

private:
    struct Entry {
        std::shared_ptr<_Device> device;
        // The record the adapter was connected with; it names the adapter in
        // a removal notice when the cache holds nothing for its id.
        std::shared_ptr<const DeviceInfo> record;
    };

    void connectAdapter(const DeviceInfo& info);
    int findAdapterIndexLocked(std::uint32_t uniqueId) const;
    // Takes the entry out of the list (dropping trailing holes) and gives it
    // to the caller, who closes the adapter outside the lock.
    Entry extractEntryLocked(int index);
    std::shared_ptr<const DeviceInfo> recordLocked(const Entry& entry) const;
    void storeRecordLocked(const DeviceInfo& info);
    // Closes the adapter of a taken-out entry and announces its removal.
    void closeAndAnnounce(Entry entry, int index);

    std::shared_ptr<_Device> connectedDevice(int index) const;
    std::shared_ptr<_Device> requireConnected(int index) const;
    // Runs an adapter call: reports a failure by sigAdapterError, removes an
    // adapter that was lost, and raises the failure again.
    template <typename Call>
    void guarded(int index, Call call);
    void reportDisconnect(const Exception& error, int index);

    mutable std::mutex mutex;
    std::vector<Entry> devices;
    std::map<std::uint32_t, std::shared_ptr<const DeviceInfo>> adapterInfoCache;
    // Records replaced in the cache: kept so that a pointer from adapterInfo
    // never dangles.
    std::vector<std::shared_ptr<const DeviceInfo>> retiredRecords;
};

}  // namespace orvanta::kestrane::gui::model::device::_
