// An adapter lost at any one call of an operation is told exactly once: by
// the device model when the call that met the loss fails, or by the flash
// model when a later request finds the adapter gone. Every call of each
// operation is tried in turn, on each family and bus.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/flash/TestParts.h"
#include "tests/support/FlashBench.h"

namespace orvanta::kestrane::gui::tests {
namespace {

struct Bus {
    const char* name;
    const char* bench;  // one adapter, index 0, its chip in slot 0
    const char* part;
    int kHz;
};

// Time runs on the modelled clock alone: the table runs over a thousand
// operations. On Tamsel a NOR part of two read chunks, so a whole read or
// verify runs every step of the read's loop.
const Bus BUSES[] = {
    {"TamselSpi", "scale 0\nadapter tamsel port=0 serial=2200000001 speed=high\nchip NOR512K ss=0\n", "T-NOR512K",
     8000},
    {"VelkinSpi", "scale 0\nadapter velkin port=0 serial=1100000001\nchip 25x640\n", "T-25x640", 8000},
    {"VelkinI2c", "scale 0\nadapter velkin port=0 serial=1100000001\nchip 24C256 i2c=0x50\n", "T-24C256", 400},
};

struct Operation {
    const char* name;
    // Prepares the chip, then starts the operation on adapter 0.
    std::function<void(FlashBench&)> run;
};

std::string out;  // the read's destination, outlived by no worker

const Operation OPERATIONS[] = {
    {"read of the whole part", [](FlashBench& bench) { bench.flash.read(&out, 0); }},
    {"verify of the whole part",
     [](FlashBench& bench) {
         const std::string image = patternImage(static_cast<std::size_t>(bench.flash.getCapacity()), 5);
         bench.setChip(0, 0, image);
         bench.flash.setDataImage(image);
         bench.flash.verify({0});
     }},
    {"program with erase and verify",
     [](FlashBench& bench) {
         bench.flash.setDataImage(patternImage(300, 6));  // two pages or more
         bench.flash.program({0}, 0, false, true);
     }},
    {"erase",
     [](FlashBench& bench) {
         bench.setChip(0, 0, patternImage(4096, 7));
         bench.flash.erase(0, 100, {0});
     }},
};

bool isLossMessage(const std::string& line) {
    const std::string told = "; adapter disconnected.";
    const bool device = line.rfind("device 0 ", 0) == 0 && line.size() > told.size() &&
                        line.compare(line.size() - told.size(), told.size(), told) == 0;
    return device || line == "flash 0 Adapter not connected.";
}

void PrintTo(const Bus& bus, std::ostream* os) { *os << bus.name; }

class AdapterLossTest : public ::testing::TestWithParam<Bus> {
protected:
    std::unique_ptr<FlashBench> freshBench() {
        auto bench = std::make_unique<FlashBench>(GetParam().bench);
        EXPECT_TRUE(bench->loadParts(TEST_PARTS));
        EXPECT_TRUE(bench->select(GetParam().part, GetParam().kHz, {0}));
        return bench;
    }
};

TEST_P(AdapterLossTest, ALossAtAnyCallOfAnOperationIsToldOnce) {
    for (const Operation& operation : OPERATIONS) {
        SCOPED_TRACE(operation.name);
        // The calls of the whole operation, counted on an adapter that stays.
        long long calls = 0;
        {
            auto bench = freshBench();
            const long long before = bench->family(0).query(bench->id(0), "calls");
            operation.run(*bench);
            const Lists lists = bench->waitFor({0});
            ASSERT_NE(lastStatus(lists[0]), FLASH_STATUS_FAILED) << testing::PrintToString(bench->errors());
            ASSERT_TRUE(bench->errors().empty()) << testing::PrintToString(bench->errors());
            calls = bench->family(0).query(bench->id(0), "calls") - before;
        }
        ASSERT_GT(calls, 0);
        for (long long k = 0; k < calls; ++k) {
            SCOPED_TRACE("lost after " + std::to_string(k) + " of " + std::to_string(calls) + " calls");
            auto bench = freshBench();
            bench->family(0).fault(bench->id(0), -1, "unplug-after-calls " + std::to_string(k));
            operation.run(*bench);
            const Lists lists = bench->waitFor({0});
            EXPECT_EQ(grammarProblem(lists[0]), "");
            EXPECT_EQ(lastStatus(lists[0]), FLASH_STATUS_FAILED);
            const std::vector<std::string> errors = bench->errors();
            ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
            EXPECT_TRUE(isLossMessage(errors[0])) << errors[0];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, AdapterLossTest, ::testing::ValuesIn(BUSES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
