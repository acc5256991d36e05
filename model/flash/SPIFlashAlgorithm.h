#pragma once

#include <cstdint>
#include <string>

#include "model/flash/FlashAlgorithm.h"

namespace orvanta::kestrane::gui::model::flash::_ {

// SPI EEPROMs and SPI flash: everything comes from the part's instruction
// bytes, status masks and times.
class _SPIFlashAlgorithm : public _FlashAlgorithm {
public:
    _SPIFlashAlgorithm(const _FlashDevice* part, _FlashModel* model);

    bool configure(int index) override;
    int checkTarget(int index) override;
    bool isEraseRangeMisaligned(std::uint32_t start, std::uint32_t length) override;
    int erase(std::uint32_t start, std::uint32_t length, std::vector<int>* progress, int index) override;
    int read(std::uint32_t start, std::uint32_t length, std::string* out, std::vector<int>* progress,
             int index) override;
    int program(std::uint32_t start, const std::string& data, bool noErase, std::vector<int>* progress, int index,
                bool asErase) override;

    void enableWrite(int index);
    // Waits until the part is ready (or only sleeps the time-out when it cannot
    // be polled and no progress is reported). poll in ns, timeout in us; with a
    // progress list the slot rises by step per poll up to cap. No sleep lasts
    // over 0.1 s, so a cancel ends the wait within one.
    void waitWhileBusy(int index, std::int64_t poll, std::uint64_t timeout, std::vector<int>* progress,
                       std::size_t slot, std::int64_t step, std::int64_t cap);
    void clearBlockProtect(int index);

    const std::string readStatusCommand;
    const std::string writeEnableCommand;
    const std::string writeStatusEnableCommand;

private:
    bool statusPolling() const;
    bool isConnected(unsigned char status) const;
    bool isReady(unsigned char status) const;
    // One status exchange; false when the adapter delivered no status byte.
    bool readStatus(int index, unsigned char& status);
    // The instruction with the address bit above the address bytes in bit 3.
    unsigned char withNinthBit(unsigned char instruction, std::uint32_t address) const;
    // The bytes that a page holds now, read in one exchange.
    std::string readPage(int index, std::uint32_t pageStart);
};

}  // namespace orvanta::kestrane::gui::model::flash::_
