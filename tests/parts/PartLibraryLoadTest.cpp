// The part library through the program's own reader: every file loads with
// no report, alone and all together, from the source tree and from the copy
// next to the executable; and the values that the reader accepts still have
// to agree with each other for a part to work on a bench.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/Exception.h"
#include "model/flash/FlashDevice.h"
#include "model/flash/FlashModel.h"
#include "model/flash/FlashReader.h"
#include "tests/parts/PartFiles.h"

using namespace orvanta::kestrane::gui::tests;
using orvanta::kestrane::gui::data::_::_Exception;
using orvanta::kestrane::gui::model::flash::_::_FlashDevice;
using orvanta::kestrane::gui::model::flash::_::_FlashModel;
using orvanta::kestrane::gui::model::flash::_::_FlashReader;
using orvanta::kestrane::gui::model::flash::_::PartDatabase;
using orvanta::kestrane::gui::model::flash::_::partDatabase;

namespace {

// The whole library in one database, read file by file; a report fails the test.
PartDatabase loadLibrary() {
    PartDatabase database;
    for (const auto& path : partFiles()) {
        try {
            _FlashReader().readFile(path, database);
        } catch (const _Exception& report) {
            ADD_FAILURE() << fileName(path) << " reported:\n" << report.message;
        }
    }
    return database;
}

std::uint8_t idByte(const _FlashDevice& part, std::size_t i) {
    return static_cast<std::uint8_t>(part.expectedDeviceId.at(i));
}

// What keeps a part from working although the reader took it; empty when nothing.
std::string inconsistency(const _FlashDevice& part) {
    if (part.capacity % part.writeSize != 0) return "capacity is not a whole number of pages";
    switch (part.deviceAlgorithm) {
    case DEVICE_ALGORITHM_I2C_EEPROM: {
        // No poll after a page write: the wait is writeTime less 2.5 ms, and
        // every part here needs at least 5 ms of it.
        if (part.writeTime - 2500 < 5000) return "the page-write wait is shorter than 5 ms";
        const int blocks = (part.capacity - 1) >> (8 * part.addressWidth);
        const int mask = blocks << part.pageShift;
        if (mask > 0x07) return "block-select bits beyond A2..A0";
        if ((part.baseDeviceAddress & mask) != 0) return "base slave address overlaps the block bits";
        break;
    }
    case DEVICE_ALGORITHM_SPI_FLASH:
        if (part.capacity % part.eraseSize != 0) return "capacity is not a whole number of sectors";
        if (part.eraseBeforeWrite && !part.hasEraseAll) return "erase before write without chip erase";
        [[fallthrough]];
    case DEVICE_ALGORITHM_SPI_EEPROM:
        // Their status bits 4-6 always read 0: a floating bus (0xFF) must read as no target.
        if (part.deviceAlgorithm == DEVICE_ALGORITHM_SPI_EEPROM &&
            (part.deviceConnectedMask == 0 || (0xFF & part.deviceConnectedMask) == part.deviceConnectedBits))
            return "a floating bus reads as a connected part";
        if (part.readStatusRegisterInstruction == 0 || part.deviceBusyBit == 0)
            return "no busy polling: waits would only sleep";
        if (part.readDeviceIdInstruction != 0) {
            if (part.expectedDeviceId.size() != 3) return "identification is not 3 bytes";
            // Makers whose third id byte is the capacity as a power of two.
            const std::uint8_t maker = idByte(part, 0);
            if ((maker == 0xEF || maker == 0xC2 || maker == 0xC8 || maker == 0x20) &&
                (std::int64_t{1} << idByte(part, 2)) != part.capacity)
                return "capacity byte of the identification does not match the capacity";
        }
        break;
    }
    return "";
}

}  // namespace

TEST(PartLibraryLoad, EveryFileLoadsAloneWithNoReportAndAllItsParts) {
    for (const auto& path : partFiles()) {
        PartDatabase database;
        int added = 0;
        try {
            added = _FlashReader().readFile(path, database);
        } catch (const _Exception& report) {
            ADD_FAILURE() << fileName(path) << " reported:\n" << report.message;
        }
        EXPECT_GT(added, 0) << fileName(path);
        EXPECT_EQ(static_cast<std::size_t>(added), database.size()) << fileName(path);
    }
}

TEST(PartLibraryLoad, TheWholeLibraryLoadsTogetherWithNoReport) {
    // A name used twice would show up here as a part that overwrote another.
    const PartDatabase database = loadLibrary();
    EXPECT_GT(database.size(), 60u);
}

TEST(PartLibraryLoad, TheCopyNextToTheExecutableLoadsThroughThePartsFolder) {
    _FlashModel model;
    std::vector<std::string> reports;
    model.sigError.connect(
        [&](const _Exception& report, int index) { reports.push_back(std::to_string(index) + ": " + report.message); });
    model.loadPartsFolder();
    EXPECT_TRUE(reports.empty()) << reports.front();
    for (const auto& [name, part] : loadLibrary()) {
        EXPECT_EQ(partDatabase.count(name), 1u) << name << " is missing from the parts folder";
    }
}

TEST(PartLibraryLoad, EveryPartsValuesAgreeWithEachOther) {
    for (const auto& [name, part] : loadLibrary()) {
        EXPECT_EQ(inconsistency(*part), "") << name;
    }
}

TEST(PartLibraryLoad, TheDefaultBenchsChipsHaveTheirParts) {
    const PartDatabase database = loadLibrary();
    ASSERT_EQ(database.count("24C256"), 1u);
    ASSERT_EQ(database.count("25x640"), 1u);
    ASSERT_EQ(database.count("W25Q16JV"), 1u);
    const _FlashDevice& eeprom = *database.at("24C256");
    EXPECT_EQ(eeprom.baseDeviceAddress, 0x50);
    EXPECT_EQ(eeprom.capacity, 32 * 1024);
    EXPECT_EQ(database.at("25x640")->capacity, 8 * 1024);
    const _FlashDevice& nor = *database.at("W25Q16JV");
    EXPECT_EQ(nor.expectedDeviceId, std::string("\xEF\x40\x15", 3));
    EXPECT_EQ(nor.capacity, 2 * 1024 * 1024);
}
