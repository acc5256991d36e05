#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/flash/FlashDevice.h"

namespace orvanta::kestrane::gui::model::flash::_ {

class _FlashModel;

// How one kind of memory part is configured, checked, erased, read and
// programmed. One object serves every worker of an operation at once, each
// with its own adapter index: apart from the cancel flag it is only read.
class _FlashAlgorithm {
public:
    _FlashAlgorithm(const _FlashDevice* part, _FlashModel* model);
    virtual ~_FlashAlgorithm();

    _FlashAlgorithm(const _FlashAlgorithm&) = delete;
    _FlashAlgorithm& operator=(const _FlashAlgorithm&) = delete;

    // True when every setting reached the adapter.
    virtual bool configure(int index) = 0;
    // FLASH_STATUS_SUCCESS, or a _FlashException.
    virtual int checkTarget(int index);
    virtual bool isEraseRangeMisaligned(std::uint32_t start, std::uint32_t length);
    // The operations return a DataFlashStatus.
    virtual int erase(std::uint32_t start, std::uint32_t length, std::vector<int>* progress, int index) = 0;
    virtual int read(std::uint32_t start, std::uint32_t length, std::string* out, std::vector<int>* progress,
                     int index) = 0;
    virtual int program(std::uint32_t start, const std::string& data, bool noErase, std::vector<int>* progress,
                        int index, bool asErase) = 0;

    // Address encoders: each stores count bytes, most significant first, from
    // the part's page size w and its page bits p. Nothing is stored when w is 0.
    // ((address / w) << p) | (address % w)
    void encodeAddress(std::uint32_t address, unsigned char* buffer, std::uint8_t count) const;
    // (address / w) << p
    void encodePageAddress(std::uint32_t address, unsigned char* buffer, std::uint8_t count) const;
    // address % w
    void encodeBufferOffset(std::uint32_t address, unsigned char* buffer, std::uint8_t count) const;

    // The bits that a page offset takes: the smallest p with 2^p >= writeSize.
    unsigned pageBits() const;

    _FlashModel* model;
    const _FlashDevice* part;
    std::atomic<bool> cancelRequested{false};

protected:
    // The address bytes of an encoder as text, ready to send.
    std::string addressBytes(std::uint32_t address) const;
    std::string pageAddressBytes(std::uint32_t address) const;
    std::string bufferOffsetBytes(std::uint32_t address) const;

    // Progress appends and slot updates go through the model's progress lock.
    void appendCodes(std::vector<int>* progress, std::initializer_list<int> codes);
    // Appends a progress slot of 0 and returns its position.
    std::size_t appendSlot(std::vector<int>* progress);
    void setSlot(std::vector<int>* progress, std::size_t position, std::int64_t value);

    // The status that the exception being handled gives an operation: call it
    // only from a catch block. A _FlashException is reported here; the device
    // model has reported its own errors; an adapter that is not connected
    // passes on, for the worker to report.
    int failedStatus(int index);
};

}  // namespace orvanta::kestrane::gui::model::flash::_
