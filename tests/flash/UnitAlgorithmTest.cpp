// The algorithms against a scripted bus: address encoding, the exact
// transfers of each operation, and the progress they report.

#include <functional>

#include <gtest/gtest.h>

#include "data/NotConnectedException.h"
#include "model/flash/FlashException.h"
#include "model/flash/I2CAlgorithm.h"
#include "model/flash/SPIFlashAlgorithm.h"
#include "tests/flash/FakeBus.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using namespace orvanta::kestrane::gui::model::flash::_;
using Lines = std::vector<std::string>;
using L = std::vector<int>;

// Runs one encoder over a buffer prefilled with 0x77 and returns the buffer as hex, so any byte
// the encoder leaves unwritten shows as 77. The value of which picks the address (0), page-address
// (1) or buffer-offset (2) encoder.
std::string encoded(const _FlashAlgorithm& algorithm, int which, std::uint32_t address, std::uint8_t count) {
    std::string buffer(count, '\x77');
    auto* b = reinterpret_cast<unsigned char*>(buffer.data());
    if (which == 0) algorithm.encodeAddress(address, b, count);
    if (which == 1) algorithm.encodePageAddress(address, b, count);
    if (which == 2) algorithm.encodeBufferOffset(address, b, count);
    return hex(buffer);
}

TEST(Encoders, PageNumberAboveTheOffsetBits) {
    _FlashModel model;
    _FlashDevice part;
    _I2CAlgorithm algorithm(&part, &model);
    struct Case {
        int writeSize, which;
        std::uint32_t address;
        int count;
        const char* expected;
    };
    // With a 264-byte write size, an address splits into a page and an offset, with the page
    // shifted above nine offset bits. For example, 1000 is page 3 at offset 208, and 3 << 9 | 208
    // = 0x6D0 encodes as "00 06 D0"; the page part alone is "00 06 00" and the offset alone is "00
    // 00 D0". A write size of 256 or 1 gives the plain address, and a short count keeps the low
    // bytes. A write size of 0 leaves the buffer untouched, and a count of 0 writes nothing.
    const Case cases[] = {
        {264, 0, 1000, 3, "00 06 D0"}, {264, 1, 1000, 3, "00 06 00"}, {264, 2, 1000, 3, "00 00 D0"},
        {264, 0, 264, 3, "00 02 00"},  {264, 0, 263, 3, "00 01 07"},  {256, 0, 0x12345, 3, "01 23 45"},
        {256, 0, 0x12345, 2, "23 45"}, {1, 0, 0x1234, 2, "12 34"},    {0, 0, 0x1234, 2, "77 77"},
        {64, 0, 0x1234, 0, ""},
    };
    for (const Case& c : cases) {
        part.writeSize = c.writeSize;
        EXPECT_EQ(encoded(algorithm, c.which, c.address, static_cast<std::uint8_t>(c.count)), c.expected)
            << c.writeSize << " " << c.which << " " << c.address;
    }
    // The I2C algorithm reports even the range 1, 3 as aligned.
    EXPECT_FALSE(algorithm.isEraseRangeMisaligned(1, 3));
}

class I2CTest : public ::testing::Test {
protected:
    // A 2048-byte part with one address byte and pageShift 1. Address bits above the low byte
    // select a block, which the transcripts show as the block number shifted left by one and ORed
    // into the target address 0x50.
    I2CTest() {
        part.deviceAlgorithm = DEVICE_ALGORITHM_I2C_EEPROM;
        part.capacity = 2048;
        part.addressWidth = 1;
        part.pageShift = 1;
        part.writeSize = 16;
        part.writeTime = 5000;
        model.setTargetAddress(0x50);
    }

    _FlashModel model;
    // Declared after model, so it is constructed after the model and destroyed before it, since
    // members initialize in declaration order.
    FakeBus bus{model};
    _FlashDevice part;
    _I2CAlgorithm algorithm{&part, &model};
    // Progress entries the algorithms append to; tests clear it between calls.
    std::vector<int> list;
};

TEST_F(I2CTest, ProgramWritesPageByPageWithBlockSelectAndTheShortenedWait) {
    // The range 0x1F0..0x210 crosses from block 1 into block 2. The first 16 bytes go to slave
    // 0x50 | 1 << 1 = 0x52 with address byte F0, and the next 16 go to 0x54 with address 00. A
    // write time of 5000 gives a sleep of 2500000 after each page.
    EXPECT_EQ(algorithm.program(0x1F0, std::string(0x20, '\xAB'), false, &list, 0, false), FLASH_STATUS_SUCCESS);
    EXPECT_EQ(bus.take(), (Lines{"slave 52", "write F0 " + hex(std::string(16, '\xAB')), "sleep 2500000", "slave 54",
                                 "write 00 " + hex(std::string(16, '\xAB')), "sleep 2500000"}));
    EXPECT_EQ(list, (L{-14, 0x20, 0x20, -13, -4}));

    list.clear();
    // With a write time of 2000, the sleep after each page drops to 0. The range 0x0E..0x18 stays
    // in block 0, so one slave line precedes two writes split at the 16-byte page boundary: 2
    // bytes, then 8.
    part.writeTime = 2000;
    EXPECT_EQ(algorithm.program(0x0E, std::string(10, '\x01'), false, &list, 0, false), FLASH_STATUS_SUCCESS);
    EXPECT_EQ(bus.take(),
              (Lines{"slave 50", "write 0E 01 01", "sleep 0", "write 10 " + hex(std::string(8, '\x01')), "sleep 0"}));
    EXPECT_EQ(list, (L{-14, 10, 10, -13, -4}));
}

TEST_F(I2CTest, EraseWritesZerosAsAnErasePhase) {
    // Erase on this part writes zeros: five bytes at 0x100 go to block 1's slave 0x52 with address
    // byte 00. Sleeps are filtered out of the transcript.
    EXPECT_EQ(algorithm.erase(0x100, 5, &list, 0), FLASH_STATUS_SUCCESS);
    EXPECT_EQ(bus.take({"sleep"}), (Lines{"slave 52", "write 00 00 00 00 00 00"}));
    EXPECT_EQ(list, (L{-16, 5, 5, -15, -4}));
}

TEST_F(I2CTest, CancelledOrFailingProgramsEndTheirPhase) {
    // A cancel raised before the call ends it with nothing sent. The progress list still opens and
    // closes its phase, with 0 bytes done and -1 as the last entry, where a success ends in -4.
    algorithm.cancelRequested = true;
    EXPECT_EQ(algorithm.program(0, std::string(32, '\0'), false, &list, 0, false), FLASH_STATUS_ABORTED);
    EXPECT_EQ(bus.take(), Lines{});
    EXPECT_EQ(list, (L{-14, 32, 0, -13, -1}));

    algorithm.cancelRequested = false;
    list.clear();
    // A write that throws ends the program as failed, with -2 as the last progress entry and no
    // sigError from the algorithm.
    bus.failWrites = true;
    EXPECT_EQ(algorithm.program(0, std::string(32, '\0'), false, &list, 0, false), FLASH_STATUS_FAILED);
    EXPECT_EQ(list, (L{-14, 32, 0, -13, -2}));
    EXPECT_TRUE(bus.errors.empty());  // the device model reports its own errors
}

TEST_F(I2CTest, ReadStopsAtBlockBoundariesAndSelectsEachBlock) {
    // Each I2C read delivers exactly the n bytes asked for.
    bus.i2c = [](int n) { return std::string(static_cast<std::size_t>(n), '\x5A'); };
    std::string out;
    // The range 0xF0..0x110 crosses into block 1. The read stops after 16 bytes at the boundary,
    // selects slave 0x52, writes the new address byte and reads the remaining 16. Progress holds
    // only the byte count.
    EXPECT_EQ(algorithm.read(0xF0, 0x20, &out, &list, 0), FLASH_STATUS_READ_SUCCESS);
    EXPECT_EQ(bus.take(), (Lines{"slave 50", "write F0", "read 16", "slave 52", "write 00", "read 16"}));
    EXPECT_EQ(out, std::string(0x20, '\x5A'));
    EXPECT_EQ(list, (L{0x20}));
}

TEST_F(I2CTest, ReadWithoutBlockSelectChunksAfterOneAddressWrite) {
    // A two-byte address and pageShift 0 turn block selection off. One address write starts the
    // read, and the data then comes in chunks of at most 32768: 3 × 32768 = 98304, leaving 1696
    // for the last chunk.
    part.capacity = 128 * 1024;
    part.addressWidth = 2;
    part.pageShift = 0;
    bus.i2c = [](int n) { return std::string(static_cast<std::size_t>(n), '\0'); };
    std::string out;
    EXPECT_EQ(algorithm.read(0, 100000, &out, &list, 0), FLASH_STATUS_READ_SUCCESS);
    EXPECT_EQ(bus.take(), (Lines{"slave 50", "write 00 00", "read 32768", "read 32768", "read 32768", "read 1696"}));
    EXPECT_EQ(out.size(), 100000u);
}

// A read that delivers fewer bytes than asked must fail: taking the short
// chunk would put every later byte at a wrong address.
TEST_F(I2CTest, ShortOrEmptyReadsFailWithAnError) {
    struct Case {
        int delivered;
        const char* message;
    };
    for (const Case c :
         {Case{0, "Read returned zero bytes.  This may indicate a problem with the target."},
          Case{10, "Read returned fewer bytes than requested.  This may indicate a problem with the target."}}) {
        // The script ignores n and returns c.delivered bytes, 0 or 10 where 16 are asked for.
        bus.i2c = [&](int) { return std::string(static_cast<std::size_t>(c.delivered), '\x11'); };
        bus.errors.clear();
        list.clear();
        std::string out;
        // Either short read fails the whole operation and reports one error at device 0. It also
        // leaves out empty and the progress entry at 0.
        EXPECT_EQ(algorithm.read(0, 16, &out, &list, 0), FLASH_STATUS_FAILED);
        EXPECT_EQ(bus.errors, Lines{std::string("0 ") + c.message});
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(list, (L{0}));
    }
    // A null output string fails too.
    EXPECT_EQ(algorithm.read(0, 16, nullptr, &list, 0), FLASH_STATUS_FAILED);
}

TEST_F(I2CTest, ConfigureSendsTheI2CSettings) {
    // The I2C settings go out in a fixed order: bitrate, bus mode, the 0x50 target, output enable,
    // the addressing and stop options, then pull-ups.
    EXPECT_TRUE(algorithm.configure(0));
    EXPECT_EQ(bus.take(),
              (Lines{"bitrate", "mode 1", "slave 50", "oe 1", "ten-bit 0", "combined 0", "no-stop 0", "pullups 1"}));
}

// A scripted SPI part: identification, status register and memory.
struct SpiPart {
    // The same three bytes that SpiTest sets as part.expectedDeviceId, so the identification
    // matches until a test changes it.
    std::string id = bytes({0xEF, 0x40, 0x15});
    unsigned char status = 0x02;  // write enabled, ready
    std::string memory = std::string(4096, '\x33');
    // The opcode and address bytes a read command carries before its data: 4 for a three-byte
    // address.
    unsigned headerBytes = 4;

    // Returns the bytes clocked in for a command, one per byte sent: a 0xFF under the opcode, then
    // the answer. Commands it does not recognize get all 0xFF.
    std::string operator()(const std::string& command) const {
        const auto op = static_cast<unsigned char>(command[0]);
        std::string in(1, '\xFF');
        // The identification is cut to the bytes the command clocks, so a four-byte 9F command
        // gets the three id bytes; a shorter id gives a shorter answer.
        if (op == 0x9F) return in + id.substr(0, command.size() - 1);
        // Every byte after the opcode answers with the current status, so 05 00 yields FF followed
        // by the status.
        if (op == 0x05) return in + std::string(command.size() - 1, static_cast<char>(status));
        // Masking 0x08 answers both 0x03 and 0x0B as reads. A command shorter than headerBytes
        // falls through to all 0xFF.
        if ((op & ~0x08) == 0x03 && command.size() >= headerBytes) {
            std::uint32_t address = 0;
            // The address is big-endian in the bytes after the opcode. With headerBytes 2 only one
            // address byte is read, so an address bit carried in the opcode is ignored.
            for (unsigned i = 1; i < headerBytes; ++i) address = address << 8 | static_cast<unsigned char>(command[i]);
            return std::string(headerBytes, '\xFF') + memory.substr(address, command.size() - headerBytes);
        }
        return std::string(command.size(), '\xFF');
    }
};

class SpiTest : public ::testing::Test {
protected:
    SpiTest() {
        part.deviceAlgorithm = DEVICE_ALGORITHM_SPI_FLASH;
        part.capacity = 0x4000;
        part.addressWidth = 3;
        part.writeSize = 256;
        part.eraseSize = 0x1000;
        part.writeTime = 3000;
        part.eraseTime = 400000;
        part.eraseInstruction = 0x20;
        part.readDeviceIdInstruction = 0x9F;
        part.expectedDeviceId = bytes({0xEF, 0x40, 0x15});
        part.blockProtectBits = 0x1C;
        part.writeStatusRegisterEnableInstruction = 0x06;
        // The bus asks the chip member on each write, so a test can change chip.status or chip.id
        // between calls without rewiring.
        bus.spi = [this](const std::string& command) { return chip(command); };
    }

    // A fresh algorithm per call starts with cancelRequested false and carries nothing over from
    // earlier cases.
    std::unique_ptr<_SPIFlashAlgorithm> make() { return std::make_unique<_SPIFlashAlgorithm>(&part, &model); }

    _FlashModel model;
    FakeBus bus{model};
    _FlashDevice part;
    SpiPart chip;
    std::vector<int> list;
};

TEST_F(SpiTest, TargetCheckComparesTheIdentificationAndTestsTheStatus) {
    struct Case {
        unsigned char status;
        bool polarity;
        std::string id;
        unsigned char connectedMask;
        const char* message;  // null: passes
    };
    const char* const busy =
        "Target device busy bit is set.  This may be due to a previous operation that was cancelled.";
    const char* const missing = "Could not verify a connection to the target device.  Please check that the device is "
                                "connected and is powered.";
    // Status 0x03 fails as busy while 0x02 passes, and with busyBitPolarity true status 0x01
    // passes. A wrong or two-byte id fails as missing, as does status 0x80 with
    // deviceConnectedMask 0x80. A busy status wins over a wrong id, but a status and an id that
    // are both all 0xFF fail as missing.
    const Case cases[] = {
        {0x02, false, bytes({0xEF, 0x40, 0x15}), 0, nullptr},
        {0x03, false, bytes({0xEF, 0x40, 0x15}), 0, busy},
        {0x01, true, bytes({0xEF, 0x40, 0x15}), 0, nullptr},
        {0x02, false, bytes({0xEF, 0x40, 0x16}), 0, missing},
        {0x80, false, bytes({0xEF, 0x40, 0x15}), 0x80, missing},
        {0xFF, false, bytes({0xEF, 0x40, 0x15}), 0, busy},
        {0x02, false, bytes({0xEF, 0x40}), 0, missing},  // a short answer is no answer
        // A busy part ignores the identification; a bus that floats high is no part.
        {0x03, false, bytes({0xFF, 0xFF, 0xFF}), 0, busy},
        {0x03, false, bytes({0xEF, 0x40, 0x16}), 0, busy},
        {0x01, true, bytes({0xFF, 0xFF, 0xFF}), 0, missing},
        {0xFF, false, bytes({0xFF, 0xFF, 0xFF}), 0, missing},
    };
    for (const Case& c : cases) {
        chip.status = c.status;
        chip.id = c.id;
        part.busyBitPolarity = c.polarity;
        part.deviceConnectedMask = c.connectedMask;
        auto algorithm = make();
        std::string message;
        try {
            EXPECT_EQ(algorithm->checkTarget(0), FLASH_STATUS_SUCCESS);
        } catch (const _FlashException& error) {
            message = error.message;
        }
        EXPECT_EQ(message, c.message ? c.message : "") << int(c.status) << " " << hex(c.id);
        // The transcript is the same in every case: identification, then status, each after a
        // buffer clear. Read 4 takes the FF plus three id bytes, and read 2 takes the FF plus the
        // status.
        EXPECT_EQ(bus.take(),
                  (Lines{"clear", "write 9F 00 00 00 keep", "read 4", "clear", "write 05 00 keep", "read 2"}));
    }
}

TEST_F(SpiTest, BusyWaitWithoutPollingSleepsInSlicesOfATenthOfASecond) {
    part.readStatusRegisterInstruction = 0;
    // Without a status instruction, the wait cannot poll and sleeps its time-out away. A time-out
    // of 250000 comes out as 100000000 + 100000000 + 50000000, each slice in its own begin/commit
    // batch.
    make()->waitWhileBusy(0, 5, 250000, nullptr, 0, 0, 0);
    EXPECT_EQ(bus.take(), (Lines{"begin", "sleep 100000000", "commit", "begin", "sleep 100000000", "commit", "begin",
                                 "sleep 50000000", "commit"}));
}

// A part without a busy bit waits its whole time-out (up to a minute): a
// cancel must end the wait after the slice in which it came.
TEST_F(SpiTest, CancelEndsAWaitThatCannotPollAfterItsSlice) {
    auto algorithm = make();
    int sleeps = 0;
    // The third sleep raises the cancel, so each case must end after exactly three sleeps, not the
    // 600 slices a 60000000 time-out would take.
    model.sigSleep.connect([&](long, int) {
        if (++sleeps == 3) algorithm->cancelRequested = true;
    });
    struct Case {
        const char* what;
        unsigned char readStatus;
        std::vector<int>* progress;
        std::int64_t poll;
        Lines expected;
    };
    const Case cases[] = {
        {"time-out slept away",
         0,
         nullptr,
         0,
         {"begin", "sleep 100000000", "commit", "begin", "sleep 100000000", "commit", "begin", "sleep 100000000",
          "commit"}},
        {"chip-erase polls without a status",
         0,
         &list,
         2000000000,
         {"sleep 100000000", "sleep 100000000", "sleep 100000000"}},
        {"status instruction but no busy bit",
         0x05,
         nullptr,
         0,
         {"begin", "sleep 100000000", "commit", "begin", "sleep 100000000", "commit", "begin", "sleep 100000000",
          "commit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sleeps = 0;
        algorithm->cancelRequested = false;
        part.readStatusRegisterInstruction = c.readStatus;
        // The third case has a status instruction but a zero busy bit; the others have busy bit
        // 0x01 but no instruction. All three can only sleep.
        part.deviceBusyBit = c.readStatus != 0 ? 0 : 0x01;
        list = {0};
        // With a progress list and a poll interval, as in the second case, the slices are slept
        // without begin/commit batches.
        algorithm->waitWhileBusy(0, c.poll, 60000000, c.progress, 0, 1, 1);
        EXPECT_EQ(bus.take(), c.expected);
    }
}

// A chip erase polls every 2.1 s at most: the delay before each status
// command is slept in slices, the last one in the batch with the command.
TEST_F(SpiTest, APolledWaitSleepsALongDelayInSlicesOfATenthOfASecond) {
    const Lines slice = {"begin", "sleep 100000000", "commit"};
    struct Case {
        std::int64_t poll;
        int slices;
        const char* last;
    };
    // Each case times the delay before one status poll: whole 100000000 slices go in their own
    // batches, and the remainder goes in the batch with the status command. For example, 250000000
    // gives two slices and 50000000, and 2146483647 gives 21 slices (2100000000) and 46483647. A
    // delay of exactly one slice is slept entirely beside the command.
    const Case cases[] = {
        {0, 0, "sleep 0"},
        {100000000, 0, "sleep 100000000"},
        {100000001, 1, "sleep 1"},
        {250000000, 2, "sleep 50000000"},
        {2146483647, 21, "sleep 46483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.poll);
        make()->waitWhileBusy(0, c.poll, 5000, nullptr, 0, 0, 0);
        Lines expected;
        for (int i = 0; i < c.slices; ++i) expected.insert(expected.end(), slice.begin(), slice.end());
        // Status 0x02 reads as ready, so the first poll ends the wait. Its two answer bytes are
        // read after the batch commits.
        expected.insert(expected.end(), {"clear", "begin", c.last, "write 05 00 keep", "commit", "read 2"});
        EXPECT_EQ(bus.take(), expected);
    }
}

TEST_F(SpiTest, CancelDuringALongPollEndsTheWaitAfterOneSlice) {
    chip.status = 0x03;  // busy for good
    auto algorithm = make();
    // Every sleep raises the cancel, so the long poll ends after its first slice.
    model.sigSleep.connect([&](long, int) { algorithm->cancelRequested = true; });
    list = {-16, 0x4000, 0};
    // After the cancel, the list entry at the index given as the fifth argument, 2, holds the
    // sixth argument, 0x100.
    algorithm->waitWhileBusy(0, 2146483647, 200000000, &list, 2, 0x100, 0x3F00);
    EXPECT_EQ(bus.take(), (Lines{"begin", "sleep 100000000", "commit"}));
    EXPECT_EQ(list, (L{-16, 0x4000, 0x100}));
}

TEST_F(SpiTest, WriteEnableIsConfirmedOnlyByAStatusWithTheEnableBitAndNotAFloatingBus) {
    const char* const refused = "Could not enable writing to target.";
    // Status 0x02 confirms the write enable. Status 0x00 lacks that bit, and 0xFD has every bit
    // but it; 0xFF, a bus floating high, has the bit yet is refused.
    const std::pair<unsigned char, const char*> cases[] = {
        {0x02, ""}, {0x00, refused}, {0xFD, refused}, {0xFF, refused}};
    for (const auto& [status, message] : cases) {
        chip.status = status;
        std::string thrown;
        try {
            make()->enableWrite(0);
        } catch (const _FlashException& error) {
            thrown = error.message;
        }
        EXPECT_EQ(thrown, message) << int(status);
        // The enable and the status read go in one batch. Read 3 collects one answer byte for the
        // 06 command and two for 05 00, all kept.
        EXPECT_EQ(bus.take(), (Lines{"clear", "begin", "write 06 keep", "write 05 00 keep", "commit", "read 3"}));
    }
}

TEST_F(SpiTest, BusyWaitEnteredCancelledSendsNothing) {
    auto algorithm = make();
    algorithm->cancelRequested = true;
    // A wait entered with cancel already set returns without sending or sleeping.
    algorithm->waitWhileBusy(0, 0, 5000, nullptr, 0, 0, 0);
    EXPECT_EQ(bus.take(), Lines{});
}

TEST_F(SpiTest, BusyWaitGivesUpAfterTheFloorAndOneMorePoll) {
    chip.status = 0x03;
    auto algorithm = make();
    const auto started = std::chrono::steady_clock::now();
    std::string message;
    try {
        // A part that stays busy, given a time-out of 5000, still waits at least 20 ms before the
        // time-out error, as the elapsed-time check asserts.
        algorithm->waitWhileBusy(0, 0, 5000, nullptr, 0, 0, 0);
    } catch (const _FlashException& error) {
        message = error.message;
    }
    EXPECT_EQ(message, "Timed out waiting for busy status.");
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(20));
}

TEST_F(SpiTest, BlockProtectionIsClearedByWritingAZeroStatus) {
    chip.status = 0x1C;
    // The scripted part clears its status when it sees the 0x01 command, so later status reads
    // find the protection gone.
    bus.spi = [this](const std::string& command) {
        if (static_cast<unsigned char>(command[0]) == 0x01) chip.status = 0;
        return chip(command);
    };
    make()->clearBlockProtect(0);
    // The sequence is: read the status, then send the write enable and a zero status without
    // keeping their answers. A batched sleep and status poll follow, and a final status read
    // confirms the bits are clear.
    EXPECT_EQ(bus.take(),
              (Lines{"clear", "write 05 00 keep", "read 2", "write 06", "write 01 00", "clear", "begin",
                     "sleep 3000000", "write 05 00 keep", "commit", "read 2", "clear", "write 05 00 keep", "read 2"}));

    chip.status = 0x1C;
    // With the plain script, the status stays 0x1C after the write, so the final check throws.
    bus.spi = [this](const std::string& command) { return chip(command); };
    std::string message;
    try {
        make()->clearBlockProtect(0);
    } catch (const _FlashException& error) {
        message = error.message;
    }
    EXPECT_EQ(message, "Cannot reset Block protect bits - make sure _W is high.");
}

// The range 0x1800..0x2000 lies in one sector: its end is a sector boundary,
// so no second sector is erased.
TEST_F(SpiTest, SectorEraseCoversTheSectorsTheRangeTouches) {
    // The range starts at 0x1800 with length 0x800, so one command erases the sector at 0x1000
    // (address bytes 00 10 00). Progress counts the sector's 0x1000 bytes, not the 0x800 asked
    // for.
    EXPECT_EQ(make()->erase(0x1800, 0x800, &list, 0), FLASH_STATUS_SUCCESS);
    const Lines lines = bus.take();
    Lines commands;
    for (const std::string& line : lines)
        if (line.rfind("write 20", 0) == 0) commands.push_back(line);
    EXPECT_EQ(commands, (Lines{"write 20 00 10 00"}));
    EXPECT_EQ(list, (L{-16, 0x1000, 0x1000, -15, -4}));

    list.clear();
    bus.take();
    // 0x1800 plus 0x1000 reaches into the sector at 0x2000, so two sectors, 0x2000 bytes, are
    // erased.
    EXPECT_EQ(make()->erase(0x1800, 0x1000, &list, 0), FLASH_STATUS_SUCCESS);
    EXPECT_EQ(list, (L{-16, 0x2000, 0x2000, -15, -4}));

    list.clear();
    // A zero length erases nothing and reports 0 of 0.
    EXPECT_EQ(make()->erase(0x1000, 0, &list, 0), FLASH_STATUS_SUCCESS);
    EXPECT_EQ(list, (L{-16, 0, 0, -15, -4}));
    // By these cases, the check passes only when both values are multiples of the 0x1000 sector
    // size; 0 and 0 pass.
    EXPECT_FALSE(make()->isEraseRangeMisaligned(0x1000, 0x2000));
    EXPECT_TRUE(make()->isEraseRangeMisaligned(0x800, 0x1000));
    EXPECT_TRUE(make()->isEraseRangeMisaligned(0x1000, 0x800));
    EXPECT_FALSE(make()->isEraseRangeMisaligned(0, 0));
}

TEST_F(SpiTest, ProgramSplitsAtPageBoundaries) {
    // Writing 300 bytes from 0x10, the first page ends at 0x100 and takes 256 − 16 = 240 bytes;
    // the remaining 60 go to 0x100.
    EXPECT_EQ(make()->program(0x10, std::string(300, '\x42'), true, &list, 0, false), FLASH_STATUS_SUCCESS);
    // Each line is cut to its opcode and three address bytes, 17 characters. Its byte count is the
    // rest, less " keep", at three characters per byte.
    Lines pages;
    for (const std::string& line : bus.take())
        if (line.rfind("write 02", 0) == 0)
            pages.push_back(line.substr(0, 17) + " +" + std::to_string((line.size() - 17 - 5) / 3));  // less " keep"
    EXPECT_EQ(pages, (Lines{"write 02 00 00 10 +240", "write 02 00 01 00 +60"}));
    EXPECT_EQ(list, (L{-14, 300, 300, -13, -4}));
}

// Through the write buffer the part programs the whole page from its buffer:
// a partial page is first completed with the bytes the page holds now.
TEST_F(SpiTest, WriteBufferGetsTheWholePageForAPartialPage) {
    // A 264-byte page with separate buffer-load and program instructions, and no write enable,
    // identification or block protection.
    part.writeSize = 264;
    part.writeBufferInstruction = 0x84;
    part.writeInstruction = 0x83;
    part.writeEnableInstruction = 0;
    part.readDeviceIdInstruction = 0;
    part.blockProtectBits = 0;
    chip.memory = std::string(4 * 264, '\x33');
    // Each byte holds its index times 7, so the page contents show which bytes were carried over.
    for (std::size_t i = 0; i < chip.memory.size(); ++i) chip.memory[i] = static_cast<char>(i * 7);
    bus.spi = [this](const std::string& command) {
        // The fake reads by page address: page 3 starts at 3 << 9 | 0 = 0x600.
        if (static_cast<unsigned char>(command[0]) == 0x03 && command.size() > 4) {
            const std::uint32_t encoded =
                static_cast<unsigned char>(command[2]) << 8 | static_cast<unsigned char>(command[3]);
            // The fake turns the page address back into a byte address: 0x600 >> 9 is page 3,
            // times 264 gives 792, plus the low nine bits.
            const std::uint32_t address = (encoded >> 9) * 264 + (encoded & 0x1FF);
            return std::string(4, '\xFF') + chip.memory.substr(address, command.size() - 4);
        }
        return chip(command);
    };
    const std::string data(56, '\xEE');
    // 1000 is page 3 at offset 208, and 208 + 56 = 264 ends the page. So the page is read whole,
    // patched with the data and loaded into the buffer at offset 0, then programmed with page
    // address 0x600.
    EXPECT_EQ(make()->program(1000, data, true, &list, 0, false), FLASH_STATUS_SUCCESS);
    std::string page = chip.memory.substr(3 * 264, 264);
    page.replace(1000 - 3 * 264, 56, data);
    Lines writes;
    for (const std::string& line : bus.take())
        if (line.rfind("write 8", 0) == 0 || line.rfind("write 03", 0) == 0) writes.push_back(line);
    EXPECT_EQ(writes, (Lines{"write 03 00 06 00 " + hex(std::string(264, '\0')) + " keep",
                             "write 84 00 00 00 " + hex(page) + " keep", "write 83 00 06 00 keep"}));
}

TEST_F(SpiTest, ProgramThroughTheBufferOfAWholePageSendsItDirectly) {
    part.writeSize = 264;
    part.writeBufferInstruction = 0x84;
    part.writeInstruction = 0x83;
    part.writeEnableInstruction = 0;
    part.readDeviceIdInstruction = 0;
    part.blockProtectBits = 0;
    const std::string data(264, '\x01');
    // 264 starts page 1 and the data fills it, so no read comes first: the buffer load is followed
    // by the program command with page address 1 << 9 = 0x200.
    EXPECT_EQ(make()->program(264, data, true, &list, 0, false), FLASH_STATUS_SUCCESS);
    Lines writes;
    for (const std::string& line : bus.take())
        if (line.rfind("write 8", 0) == 0 || line.rfind("write 03", 0) == 0) writes.push_back(line);
    EXPECT_EQ(writes, (Lines{"write 84 00 00 00 " + hex(data) + " keep", "write 83 00 02 00 keep"}));
}

TEST_F(SpiTest, ReadChunksByTheAdapterLimitAndCarriesTheNinthBit) {
    // Each 3072-byte transfer carries the four header bytes, leaving 3068 for data. Three full
    // chunks give 9204 bytes, and the last carries 796 + 4 = 800.
    bus.maxTransfer = 3072;
    chip.memory = std::string(10000, '\x44');
    std::string out;
    EXPECT_EQ(make()->read(0, 10000, &out, &list, 0), FLASH_STATUS_READ_SUCCESS);
    Lines reads;
    for (const std::string& line : bus.take())
        if (line.rfind("read ", 0) == 0 && line != "read 2" && line != "read 4") reads.push_back(line);
    EXPECT_EQ(reads, (Lines{"read 3072", "read 3072", "read 3072", "read 800"}));
    EXPECT_EQ(out, chip.memory);
    EXPECT_EQ(list, (L{10000}));

    // One address byte reaches only 255, so a read at 0x100 carries the ninth address bit in the
    // opcode: 0x03 becomes 0x0B with address byte 00, followed by four data bytes.
    part.addressWidth = 1;
    part.capacity = 512;
    part.readDeviceIdInstruction = 0;
    chip.headerBytes = 2;
    chip.memory = std::string(512, '\x55');
    out.clear();
    list.clear();
    EXPECT_EQ(make()->read(0x100, 4, &out, &list, 0), FLASH_STATUS_READ_SUCCESS);
    EXPECT_EQ(bus.take()[1], "write 0B 00 00 00 00 00 keep");
}

TEST_F(SpiTest, ShortReadFailsWithAnErrorAndNothingShifted) {
    bus.spi = [this](const std::string& command) {
        std::string in = chip(command);
        // Each read answer loses its last byte, so the chunk is one byte short of what was asked.
        if (static_cast<unsigned char>(command[0]) == 0x03) in.resize(in.size() - 1);
        return in;
    };
    std::string out;
    // The short chunk fails the read with one error and no partial data in out.
    EXPECT_EQ(make()->read(0, 100, &out, &list, 0), FLASH_STATUS_FAILED);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(bus.errors,
              Lines{"0 Read returned fewer bytes than requested.  This may indicate a problem with the target."});
}

TEST_F(SpiTest, ConfigureSendsTheSpiSettings) {
    EXPECT_TRUE(make()->configure(0));
    EXPECT_EQ(bus.take(), (Lines{"bitrate", "mode 0", "spi-mode 0", "bitorder 0", "ss 1", "oe 1", "slave 01"}));
}

// ---- a failed SPI read: told once, and nothing more asked of the adapter ----

TEST_F(SpiTest, AFailedReadSaysWhyOnceAndAsksNothingMore) {
    const char* const missing = "Could not verify a connection to the target device.  Please check that the device is "
                                "connected and is powered.";
    const char* const shortRead =
        "Read returned fewer bytes than requested.  This may indicate a problem with the target.";
    // A 100-byte read goes out as one chunk: the opcode and three address bytes plus 100 zeros,
    // kept, then a read of 104.
    const Lines chunk = {"clear", "write 03 00 00 00 " + hex(std::string(100, '\0')) + " keep", "read 104"};
    // The identification and status check that follows the chunk in the first case.
    const Lines check = {"clear", "write 9F 00 00 00 keep", "read 4", "clear", "write 05 00 keep", "read 2"};
    auto join = [](Lines a, const Lines& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // A loss as the device model gives it: the failing call raises an error it has told the user,
    // every later request finds the adapter gone.
    bool lostInTheChunk = false;
    bool lost = false;
    // Connected beside the fake's own handler. In the third case, the 0x03 chunk write sets lost
    // and throws; from then on every write throws as not connected.
    model.sigWrite.connect([&](const std::string& sent, bool, int) {
        if (lost) throw data::_::_NotConnectedException("Adapter not connected.", SEVERITY_ERROR);
        if (sent[0] == '\x03' && lostInTheChunk) {
            lost = true;
            throw _Exception("Communication error; adapter disconnected.", SEVERITY_ERROR);
        }
    });
    // A buffer clear after the loss throws the same way.
    model.sigClearReadBuffer.connect([&](int) {
        if (lost) throw data::_::_NotConnectedException("Adapter not connected.", SEVERITY_ERROR);
    });
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> part;
        bool lostInTheChunk;
        Lines errors;
        Lines transcript;
    };
    int identifications = 0;
    const Case cases[] = {
        {"wrong identification after the chunk, right afterwards",
         [&](const std::string& command) {
             // Only the first identification answers with a wrong last byte; the counter is reset
             // for each case.
             if (command[0] == '\x9F' && identifications++ == 0) return bytes({0xFF, 0xEF, 0x40, 0x16});
             return chip(command);
         },
         false, Lines{std::string("0 ") + missing}, join(chunk, check)},
        {"no answer to the chunk",
         [&](const std::string& command) { return command[0] == '\x03' ? std::string() : chip(command); }, false,
         Lines{std::string("0 ") + shortRead}, chunk},
        {"adapter lost in the chunk", [&](const std::string& command) { return chip(command); }, true, Lines{},
         Lines(chunk.begin(), chunk.begin() + 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus.spi = c.part;
        lostInTheChunk = c.lostInTheChunk;
        lost = false;
        identifications = 0;
        bus.errors.clear();
        bus.take();
        std::string out;
        // Each case must fail. A wrong identification after the chunk reports the missing target,
        // and an empty answer reports the short read. A lost adapter reports nothing through
        // sigError, and no read follows it.
        EXPECT_EQ(make()->read(0, 100, &out, &list, 0), FLASH_STATUS_FAILED);
        EXPECT_EQ(bus.errors, c.errors);
        EXPECT_EQ(bus.take(), c.transcript);
    }
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
