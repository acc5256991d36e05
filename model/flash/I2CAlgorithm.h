#pragma once

#include "model/flash/FlashAlgorithm.h"

namespace orvanta::kestrane::gui::model::flash::_ {

// Serial EEPROMs on I2C: page writes with the address in front, then the
// part's write time; sequential reads after an address write; erase writes
// zeros. Parts above 256^addressWidth bytes select blocks by slave-address bits.
class _I2CAlgorithm : public _FlashAlgorithm {
public:
    using _FlashAlgorithm::_FlashAlgorithm;

    bool configure(int index) override;
    int erase(std::uint32_t start, std::uint32_t length, std::vector<int>* progress, int index) override;
    int read(std::uint32_t start, std::uint32_t length, std::string* out, std::vector<int>* progress,
             int index) override;
    int program(std::uint32_t start, const std::string& data, bool noErase, std::vector<int>* progress, int index,
                bool asErase) override;

    // The block of an address and the slave address that selects it.
    std::uint32_t blockOf(std::uint32_t address) const;
    unsigned short slaveAddressOf(std::uint32_t address) const;
};

}  // namespace orvanta::kestrane::gui::model::flash::_
