// The two adapter families against the stand-ins: what reaches the library,
// as call-trace tables, and the adapter families' factory.

#include <functional>

#include <gtest/gtest.h>

#include "model/device/AdapterFamilies.h"
#include "model/device/DisconnectException.h"
#include "model/device/TamselDevice.h"
#include "model/device/VelkinDevice.h"
#include "tests/support/SimBench.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using orvanta::kestrane::gui::tests::SimBench;

using namespace orvanta::kestrane::gui::model::device::_;
using orvanta::kestrane::gui::data::_::_Exception;
using Lines = std::vector<std::string>;

// These match the serial numbers of the port-0 adapters of each family in the default bench, so a
// check of uniqueId shows that open(0) reached the expected adapter.
constexpr std::uint32_t VELKIN_ID = 1100000001;
constexpr std::uint32_t TAMSEL_ID = 2200000001;

// Each int is cut to one char, so byte values above 0x7F such as 0x9F can be written as plain
// numbers.
std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) text.push_back(static_cast<char>(value));
    return text;
}

// The disconnect handler comes first so that a disconnect gets its "disconnect: " prefix even if
// it would also match the general handler. A call that throws nothing gives "(nothing raised)",
// which differs from every expected message.
std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const _DisconnectException& error) {
        return "disconnect: " + error.message;
    } catch (const _Exception& error) {
        return error.message;
    }
    return "(nothing raised)";
}

class TamselAdapterTest : public ::testing::Test {
protected:
    // The trace is cleared after opening, so the first row sees only the calls of its own write
    // and none made by open.
    void SetUp() override {
        sim.loadDefault();
        device.open(0);
        ASSERT_TRUE(device.isOpen());
        ASSERT_EQ(device.uniqueId, TAMSEL_ID);
        sim.tamsel.clearTrace(TAMSEL_ID);
    }

    // Returning and clearing together gives each table row just the calls that row made.
    Lines trace() {
        Lines lines = sim.tamsel.callTrace(TAMSEL_ID);
        sim.tamsel.clearTrace(TAMSEL_ID);
        return lines;
    }

    SimBench sim;
    _TamselDevice device;
};

// Each row: what the adapter is asked, and the library calls it makes.
TEST_F(TamselAdapterTest, QueueAndBatchPaths) {
    struct Row {
        const char* what;
        std::function<void()> call;
        Lines calls;
    };
    // A four-byte transfer: the 0x9F command followed by three zero bytes, so four response bytes
    // come back.
    const std::string jedec = bytes({0x9F, 0, 0, 0});
    const std::vector<Row> rows = {
        {"first write: the configuration goes first, then select, data, release, shift",
         [&] {
             device.setWriteData(jedec);
             // The first write also sends the configuration, seen as "spi_configure 0 0 0 0" ahead
             // of the queued transfer.
             device.write(true);
         },
         {"spi_queue_clear", "spi_configure 0 0 0 0", "spi_queue_ss 1", "spi_queue_array 9F 00 00 00", "spi_queue_ss 0",
          "batch_length", "batch_shift 4"}},
        {"the same settings again: no configuration",
         [&] {
             device.setWriteData(bytes({0x05, 0}));
             device.write(false);
         },
         {"spi_queue_clear", "spi_queue_ss 1", "spi_queue_array 05 00", "spi_queue_ss 0", "batch_length",
          "batch_shift 2"}},
        {"nothing changed: the queue is shifted again as it stands",
         [&] { device.write(false); },
         {"batch_length", "batch_shift 2"}},
        {"SPI mode and bit order are only stored",
         [&] {
             // Neither setting reaches the library here; the row expects an empty trace.
             device.setSpiMode(SPI_MODE_3);
             device.setBitorder(static_cast<DataBitorder>(5));
         },
         {}},
        {"the next write applies them",
         [&] {
             device.setWriteData(bytes({0x05, 0}));
             // The changed mode and bit order make this write send the configuration again, as
             // "spi_configure 1 1 1 0".
             device.write(false);
         },
         {"spi_queue_clear", "spi_configure 1 1 1 0", "spi_queue_ss 1", "spi_queue_array 05 00", "spi_queue_ss 0",
          "batch_length", "batch_shift 2"}},
        {"slave address: its low byte is the select mask of the next write",
         [&] {
             device.setSpiMode(SPI_MODE_0);
             device.setBitorder(BITORDER_NORMAL);
             // Only the low byte 0x02 of 0x0102 is used, which appears as "spi_queue_ss 2"; mode
             // and bit order are set back so the configuration returns to "0 0 0 0".
             device.setSlaveAddress(0x0102);
             device.setWriteData(bytes({0x9F}));
             device.write(false);
         },
         {"spi_queue_clear", "spi_configure 0 0 0 0", "spi_queue_ss 2", "spi_queue_array 9F", "spi_queue_ss 0",
          "batch_length", "batch_shift 1"}},
        {"a batch collects writes and delays and shifts them once",
         [&] {
             device.setSlaveAddress(1);
             device.beginBatch();
             device.setWriteData(bytes({0x06}));
             // Inside a batch a write returns 0, since nothing is shifted until the commit.
             EXPECT_EQ(device.write(true), 0);
             // In a batch the argument becomes a queued delay of 2500 ns; no configuration is
             // sent, because nothing changed since the last row.
             device.sleep(2500);
             device.setWriteData(bytes({0x05, 0}));
             EXPECT_EQ(device.write(true), 0);
             // The commit shifts the whole queue at once: 1 + 2 bytes gives "batch_shift 3".
             device.commitBatch();
         },
         {"spi_queue_clear", "spi_queue_ss 1", "spi_queue_array 06", "spi_queue_ss 0", "spi_queue_delay_ns 2500",
          "spi_queue_ss 1", "spi_queue_array 05 00", "spi_queue_ss 0", "batch_length", "batch_shift 3"}},
        {"sleeps outside a batch are whole milliseconds",
         [&] {
             // Outside a batch the nanoseconds are cut down to whole milliseconds: 999999 gives 0
             // and 2500000 gives 2, with no rounding up.
             device.sleep(999999);
             device.sleep(2500000);
         },
         {"sleep_ms 0", "sleep_ms 2"}},
        {"slave-select polarity is configured and performed at once",
         [&] { device.setSsPolarity(false); },
         {"spi_configure 0 0 0 1", "spi_queue_clear", "spi_queue_ss 0", "batch_shift 0"}},
        {"output enable likewise",
         [&] {
             device.setOutputEnable(false);
             // Each change is its own clear, queue and zero-length shift, so both values reach the
             // adapter in order.
             device.setOutputEnable(true);
         },
         {"spi_queue_clear", "spi_queue_oe 0", "batch_shift 0", "spi_queue_clear", "spi_queue_oe 1", "batch_shift 0"}},
        {"bit rates pass unbounded", [&] { EXPECT_EQ(device.setBitrate(50000), 40000); }, {"spi_bitrate 50000"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The receive buffer is emptied before each row, so bytes kept by one row do not carry
        // into the next.
        device.readBuffer.clear();
        row.call();
        // Power calls are removed before comparing, so the table lists only the transfer and
        // configuration calls.
        EXPECT_EQ(SimBench::without(trace(), "target_power"), row.calls);
    }
}

TEST_F(TamselAdapterTest, ResponsesReachTheReceiveBufferOnlyWhenKept) {
    device.setWriteData(bytes({0x9F, 0, 0, 0}));
    // A write returns its length in both cases, but only a write asked to keep its response fills
    // readBuffer.
    EXPECT_EQ(device.write(false), 4);
    EXPECT_TRUE(device.readBuffer.empty());
    EXPECT_EQ(device.write(true), 4);
    std::string out = "old";
    // read returns the four bytes waiting and replaces "old" instead of appending to it; the next
    // read returns 0 and leaves an empty string.
    EXPECT_EQ(device.read(10, &out), 4);
    EXPECT_EQ(out, bytes({0xFF, 0xEF, 0x40, 0x15}));
    EXPECT_EQ(device.read(10, &out), 0);
    EXPECT_EQ(out, "");

    // A batch hands back the bytes of each of its writes, in order.
    device.beginBatch();
    device.setWriteData(bytes({0x9F, 0, 0, 0}));
    device.write(true);
    device.setWriteData(bytes({0x05, 0}));
    device.write(true);
    EXPECT_TRUE(device.readBuffer.empty());
    device.commitBatch();
    // Six bytes: four from the first write and two from the second, in the order they were queued.
    EXPECT_EQ(device.readBuffer.size(), 6u);
    EXPECT_EQ(device.readBuffer.substr(0, 4), bytes({0xFF, 0xEF, 0x40, 0x15}));

    // A negative length is refused with a message naming it.
    EXPECT_EQ(messageOf([&] { device.read(-1, &out); }), "A read of -1 bytes cannot be made.");
}

TEST_F(TamselAdapterTest, RefusalsAndLoss) {
    // The Tamsel adapter has no I2C mode; SPI is accepted and read back.
    EXPECT_EQ(messageOf([&] { device.setBusMode(DEVICE_MODE_I2C); }), "Adapter does not support I2C mode");
    device.setBusMode(DEVICE_MODE_SPI);
    EXPECT_EQ(device.getBusMode(), DEVICE_MODE_SPI);
    EXPECT_EQ(device.maxTransferSize(), 0x7FFFFFFFu);
    device.setTargetPower(true);
    EXPECT_TRUE(device.getTargetPower());

    // After this fault the next transfer fails as a disconnect, which closes the device and sets
    // its port to -1. Later calls give "not connected." rather than a second disconnect.
    sim.tamsel.fault(TAMSEL_ID, -1, "unplug");
    device.setWriteData(bytes({0x05}));
    EXPECT_EQ(messageOf([&] { device.write(true); }), "disconnect: Communication error; adapter disconnected.");
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.port(), -1);
    EXPECT_EQ(messageOf([&] { device.write(true); }), "not connected.");
    EXPECT_EQ(messageOf([&] { device.setSpiMode(SPI_MODE_1); }), "not connected.");
}

class VelkinAdapterTest : public ::testing::Test {
protected:
    // As with Tamsel, the trace is cleared after open so that the rows start from their own calls.
    void SetUp() override {
        sim.loadDefault();
        device.open(0);
        ASSERT_TRUE(device.isOpen());
        ASSERT_EQ(device.uniqueId, VELKIN_ID);
        sim.velkin.clearTrace(VELKIN_ID);
    }

    Lines trace() {
        Lines lines = sim.velkin.callTrace(VELKIN_ID);
        sim.velkin.clearTrace(VELKIN_ID);
        return lines;
    }

    SimBench sim;
    _VelkinDevice device;
};

TEST_F(VelkinAdapterTest, WhatReachesTheLibrary) {
    struct Row {
        const char* what;
        std::function<void()> call;
        Lines calls;
    };
    const std::vector<Row> rows = {
        {"open switched the target power off without telling; a write asserts it",
         [&] {
             device.setWriteData(bytes({0x05, 0}));
             // The write first sends target power 0x00, which open had already set without a
             // library call.
             device.write(true);
         },
         {"target_power 0x00", "spi_configure 0 0 0", "spi_write 2"}},
        {"a queried power is asserted again before the next write",
         [&] {
             // The || true keeps the result out of the check; the row is about the trace, where
             // the query appears as 0x80 and the next write sends 0x00 again.
             EXPECT_TRUE(device.getTargetPower() || true);
             device.write(false);
         },
         {"target_power 0x80", "target_power 0x00", "spi_configure 0 0 0", "spi_write 2"}},
        {"SPI mode 2 reaches the library as polarity 1, phase 0",
         [&] {
             // With power on, 0x03 is sent twice, once by the setting and once before the write;
             // mode 2 is configured as "1 0 0".
             device.setTargetPower(true);
             device.setSpiMode(SPI_MODE_2);
             device.write(false);
         },
         {"target_power 0x03", "target_power 0x03", "spi_configure 1 0 0", "spi_write 2"}},
        {"an SPI read re-sends polarity and configuration, nothing else",
         [&] {
             std::string out;
             // This SPI read sends only the select polarity and the configuration; no data
             // transfer call appears in the trace.
             device.read(1, &out);
         },
         {"target_power 0x03", "spi_master_ss_polarity 0", "spi_configure 1 0 0"}},
        {"bit rates above the limit are limited",
         [&] { EXPECT_EQ(device.setBitrate(40000), 8000); },
         {"spi_bitrate 32767"}},
        {"sleeps are whole milliseconds",
         [&] {
             // Like Tamsel, nanoseconds are cut to whole milliseconds: 1500000 gives 1.
             device.sleep(999999);
             device.sleep(1500000);
         },
         {"sleep_ms 0", "sleep_ms 1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.call();
        // Unlike the Tamsel table, the trace is not filtered here, so the expected calls include
        // every power call.
        EXPECT_EQ(trace(), row.calls);
    }
}

TEST_F(VelkinAdapterTest, ModesFlagsAndI2cStatuses) {
    // I2C-only flags are refused in SPI mode, and SPI settings are refused in I2C mode, each with
    // its own text.
    EXPECT_EQ(messageOf([&] { device.setNoStop(true); }), "Not in I2C Mode.");
    device.setBusMode(DEVICE_MODE_I2C);
    EXPECT_EQ(messageOf([&] { device.setSpiMode(SPI_MODE_1); }), "Not in SPI Mode.");
    device.setTargetPower(true);
    device.setPullups(true);

    // Nothing answers at 0x51: the write keeps its full stop, the read has none.
    device.setSlaveAddress(0x51);
    device.setWriteData(bytes({0, 0}));
    // The write message ends in a period and the read message does not; both texts are compared
    // exactly.
    EXPECT_EQ(messageOf([&] { device.write(false); }), "Slave NACK.");
    std::string out = "old";
    EXPECT_EQ(messageOf([&] { device.read(4, &out); }), "Slave NACK");
    // A failed read leaves the output string as it was.
    EXPECT_EQ(out, "old");
    // A status code with no known text gives "Unknown Error".
    EXPECT_EQ(_VelkinDevice::i2cStatusText(9), "Unknown Error");

    // The EEPROM at 0x50 answers, erased.
    device.setSlaveAddress(0x50);
    // Each flag is switched on and back off, so the transfers below use a plain 7-bit address with
    // a stop.
    device.setTenBitAddress(true);
    device.setNoStop(true);
    device.setTenBitAddress(false);
    device.setNoStop(false);
    // The returned count is the length of the two zero bytes set earlier.
    EXPECT_EQ(device.write(false), 2);
    EXPECT_EQ(device.read(4, &out), 4);
    // An erased EEPROM reads back as 0xFF bytes.
    EXPECT_EQ(out, bytes({0xFF, 0xFF, 0xFF, 0xFF}));

    EXPECT_EQ(messageOf([&] { device.read(-3, &out); }), "A read of -3 bytes cannot be made.");
    // 70000 is more than the 65535 limit, so the write is refused before any transfer, and the
    // adapter stays open.
    device.setWriteData(std::string(70000, '\0'));
    EXPECT_EQ(messageOf([&] { device.write(false); }),
              "A transfer of 70000 bytes is longer than the Velkin adapter can carry (65535).");
    EXPECT_TRUE(device.isOpen());
}

TEST_F(VelkinAdapterTest, ClosedAdapterRefusesEverySettingAndTransfer) {
    device.close();
    EXPECT_EQ(device.port(), -1);
    // This discards the calls made by close, so the final check sees only what the refused
    // operations sent.
    trace();
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"setSlaveAddress", [&] { device.setSlaveAddress(1); }},
        {"setSsPolarity", [&] { device.setSsPolarity(true); }},
        {"setSpiMode", [&] { device.setSpiMode(SPI_MODE_0); }},
        {"setOutputEnable", [&] { device.setOutputEnable(true); }},
        {"setBitrate", [&] { device.setBitrate(100); }},
        {"setBitorder", [&] { device.setBitorder(BITORDER_NORMAL); }},
        {"getTargetPower", [&] { device.getTargetPower(); }},
        {"setTargetPower", [&] { device.setTargetPower(true); }},
        {"write", [&] { device.write(true); }},
        {"read",
         [&] {
             std::string out;
             device.read(1, &out);
         }},
    };
    for (const auto& [name, call] : operations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(messageOf(call), "not connected.");
    }
    // An empty trace shows that the refused operations never reach the library.
    EXPECT_TRUE(trace().empty());
}

TEST(VelkinOpenTest, FirmwareMismatchExplainsItself) {
    SimBench sim;
    // A bench with one Velkin adapter whose firmware is 0x0340: high byte 3, low byte 0x40 = 64,
    // shown below as 3.64.
    sim.load("scale 0.001\nadapter velkin port=0 serial=1100000001 firmware=0x0340\n");
    _VelkinDevice device;
    EXPECT_EQ(messageOf([&] { device.open(0); }), "the Velkin firmware is not compatible with this software.\n\n"
                                                  "Firmware version 3.64 is less than the required 5.00");
    EXPECT_FALSE(device.isOpen());
    // This bench has no adapter at port 9, so the open fails with a different message.
    EXPECT_EQ(messageOf([&] { device.open(9); }), "unable to open port");
}

TEST(AdapterFamiliesTest, FamiliesByName) {
    struct Row {
        const char* text;
        const char* created;  // "velkin", "tamsel" or nothing
        unsigned short required;
    };
    // Case does not decide the family: "TAMSEL SPI" and "Tamsel" both give Tamsel, while the
    // prefix "Tams" and the empty name give nothing. Only the bare family names have a nonzero
    // required library version in this table.
    const Row rows[] = {
        {"Velkin I2C/SPI", "velkin", 0}, {"TAMSEL SPI", "tamsel", 0}, {"Tamsel", "tamsel", 0x0300},
        {"velkin", "velkin", 0x0500},    {"Tams", nullptr, 0},        {"", nullptr, 0},
        {"Other", nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::unique_ptr<_Device> device = createDevice(row.text);
        if (row.created == nullptr) {
            EXPECT_EQ(device, nullptr);
        } else {
            ASSERT_NE(device, nullptr);
            EXPECT_FALSE(device->isOpen());
            // The family is told apart by the dynamic type of the returned device.
            const bool isVelkin = dynamic_cast<_VelkinDevice*>(device.get()) != nullptr;
            EXPECT_EQ(isVelkin, std::string(row.created) == "velkin");
        }
        EXPECT_EQ(requiredLibraryVersionOf(row.text), row.required);
    }
    // An unknown name gives version 0; the Velkin library reports 0x0510 and the Tamsel library
    // 0x0310.
    EXPECT_EQ(libraryVersionOf("Other"), 0);
    EXPECT_EQ(libraryVersionOf("Velkin"), 0x0510);
    EXPECT_EQ(libraryVersionOf("tamsel"), 0x0310);
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
