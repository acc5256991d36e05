// Faults injected from a bench text or triggered through the control interface.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Libraries.h"

using namespace orvanta::kestrane::gui::tests;

namespace {

std::vector<std::uint8_t> jedecOf(Tamsel& tq, int h) { return tq.exchange(h, {0x9F, 0, 0, 0}); }

TEST(SimLibraryFaults, FaultsFromABenchText) {
    Tamsel tq;
    tq.control.loadBench("scale 0.001\n"
                         "adapter tamsel port=0 serial=2200000001 firmware=0x0240 # too old\n"
                         "adapter tamsel port=1 serial=2200000002 serial-on-open=2200000099\n"
                         "chip NOR16M ss=0 status=0x1C jedec=0xC22015\n"
                         "adapter tamsel port=2 serial=2200000003 power=off speed=full\n"
                         "chip NOR16M ss=0 stuck-busy\n"
                         "adapter tamsel port=3 serial=2200000004\n"
                         "chip NOR16M ss=0 flip-every=3\n"
                         "chip NOR16M ss=1 absent\n");

    // Firmware too old: -5, and the record still tells the versions.
    std::uint8_t info[28] = {};
    EXPECT_EQ(tq.open_ext(0, info), -5);
    EXPECT_EQ(le16(info, 0), 0x0240);
    EXPECT_EQ(le16(info, 2), 0x0300);

    // The serial changes between the enumeration and the open; BP bits and a wrong id.
    std::uint32_t ids[4] = {};
    std::uint16_t ports[4] = {};
    ASSERT_EQ(tq.find_devices_ext(4, ports, 4, ids), 4);
    EXPECT_EQ(ids[1], 2200000002u);
    int h1 = tq.openReady(1);
    ASSERT_GT(h1, 0);
    EXPECT_EQ(tq.unique_id(h1), 2200000099u);
    EXPECT_EQ(jedecOf(tq, h1), (std::vector<std::uint8_t>{0xFF, 0xC2, 0x20, 0x15}));
    EXPECT_EQ(tq.exchange(h1, {0x05, 0})[1], 0x1C);

    // Unpowered at start until the host switches the power on; then stuck busy.
    std::uint8_t info2[28];
    int h2 = tq.open_ext(2, info2);
    ASSERT_GT(h2, 0);
    EXPECT_EQ(tq.host_ifce_speed(h2), 0);
    EXPECT_EQ(tq.target_power(h2, 0x80), 0);
    tq.spi_configure(h2, 0, 0, 0, 0);
    tq.spi_queue_clear(h2);
    tq.spi_queue_oe(h2, 1);
    tq.spi_batch_shift(h2, 0, nullptr);
    EXPECT_EQ(tq.exchange(h2, {0x05, 0})[1], 0xFF);
    EXPECT_EQ(tq.target_power(h2, 1), 1);
    EXPECT_EQ(tq.exchange(h2, {0x05, 0})[1] & 0x01, 0x01);  // WIP for ever

    // Bit flips on read: every third byte out of the chip has bit 0 inverted.
    int h3 = tq.openReady(3);
    ASSERT_GT(h3, 0);
    auto in = tq.exchange(h3, {0x03, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(in, (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}));
    // The absent chip on line 1 never answers.
    tq.spi_queue_clear(h3);
    tq.spi_queue_ss(h3, 2);
    const std::uint8_t jedec[4] = {0x9F, 0, 0, 0};
    tq.spi_queue_array(h3, 4, jedec);
    tq.spi_queue_ss(h3, 0);
    std::uint8_t back[4];
    tq.spi_batch_shift(h3, 4, back);
    EXPECT_EQ(back[1], 0xFF);
    tq.control.fault(2200000004u, 1, "absent off");
    tq.spi_batch_shift(h3, 4, back);
    EXPECT_EQ(back[1], 0xEF);
}

TEST(SimLibraryFaults, VelkinVersionMismatchStillFillsTheRecord) {
    Velkin vk;
    vk.control.loadBench("adapter velkin port=0 firmware=0x0340\n"
                         "adapter velkin port=1 requires-software=0x0600\n");
    std::uint8_t info[16];
    EXPECT_EQ(vk.open_ext(0, info), -5);
    EXPECT_EQ(le16(info, 2), 0x0340);  // firmware below ...
    EXPECT_EQ(le16(info, 8), 0x0500);  // ... the firmware the library requires
    EXPECT_EQ(vk.open_ext(1, info), -5);
    EXPECT_EQ(le16(info, 0), 0x0510);  // library software below ...
    EXPECT_EQ(le16(info, 6), 0x0600);  // ... what the firmware requires
    EXPECT_STREQ(vk.status_string(-5), "incompatible device");
    // The adapters stay free: the enumeration shows them not in use.
    std::uint16_t ports[2];
    std::uint32_t ids[2];
    ASSERT_EQ(vk.find_devices_ext(2, ports, 2, ids), 2);
    EXPECT_EQ(ports[0] & 0x8000, 0);
    EXPECT_EQ(ports[1] & 0x8000, 0);
}

TEST(SimLibraryFaults, UnplugAfterCallsAndReplug) {
    Velkin vk;
    vk.control.loadBench("scale 0.001\nadapter velkin port=0 serial=1100000001 unplug-after-calls=4\n"
                         "chip 24C256\n");
    int h = vk.open_ext(0, nullptr);  // call 1
    ASSERT_GT(h, 0);
    EXPECT_EQ(vk.configure(h, 3), 3);        // 2
    EXPECT_EQ(vk.target_power(h, 3), 3);     // 3
    EXPECT_EQ(vk.i2c_bitrate(h, 100), 100);  // 4
    EXPECT_EQ(vk.i2c_bitrate(h, 100), -6);   // 5: unplugged
    EXPECT_EQ(vk.target_power(h, 0x80), -6);
    EXPECT_EQ(vk.find_devices(0, nullptr), 0);
    EXPECT_EQ(vk.open_ext(0, nullptr), -7);
    EXPECT_EQ(vk.control.query(1100000001u, "unplugged"), 1);
    EXPECT_LT(vk.close(h), 0);

    vk.control.fault(1100000001u, -1, "replug");
    EXPECT_EQ(vk.find_devices(0, nullptr), 1);
    int again = vk.open_ext(0, nullptr);
    EXPECT_GT(again, h);
    EXPECT_EQ(vk.configure(h, 3), -9);  // the old handle stays dead
    EXPECT_EQ(vk.configure(again, 3), 3);

    // Unplugged now, from the control interface, mid-session.
    vk.control.fault(1100000001u, -1, "unplug");
    EXPECT_EQ(vk.configure(again, 3), -6);
}

// An outage placed by call counts: the target power goes off after the first
// N calls and comes back after M, however fast the calls come.
TEST(SimLibraryFaults, PowerOffAndOnAfterCalls) {
    Tamsel tq;
    tq.control.loadBench("scale 0.001\nadapter tamsel port=0 serial=2200000001\nchip 25x640 ss=0\n");
    const std::uint32_t id = 2200000001u;
    int h = tq.openReady(0);
    ASSERT_GT(h, 0);
    const std::vector<std::uint8_t> wren = {0x06}, rdsr = {0x05, 0};
    // Each exchange is five calls: the outage holds the third and fourth.
    tq.control.fault(id, -1, "power-off-after-calls 10");
    tq.control.fault(id, -1, "power-on-after-calls 20");
    tq.exchange(h, wren);
    EXPECT_EQ(tq.exchange(h, rdsr)[1], 0x02);  // WEL
    EXPECT_EQ(tq.exchange(h, rdsr)[1], 0xFF);  // nothing drives the bus
    EXPECT_EQ(tq.control.query(id, "power"), 0);
    EXPECT_EQ(tq.exchange(h, rdsr)[1], 0xFF);
    EXPECT_EQ(tq.exchange(h, rdsr)[1], 0x00);  // back in its power-up state: WEL lost
    EXPECT_EQ(tq.control.query(id, "power"), 1);
    const auto bus = tq.control.busTrace(id);
    const auto off = std::find(bus.begin(), bus.end(), "power off");
    EXPECT_LT(off, std::find(off, bus.end(), "power on"));

    // Both due at one call: off and on again before it, never seen unpowered.
    tq.exchange(h, wren);
    tq.control.fault(id, -1, "power-off-after-calls 0");
    tq.control.fault(id, -1, "power-on-after-calls 0");
    EXPECT_EQ(tq.exchange(h, rdsr)[1], 0x00);
    EXPECT_EQ(tq.control.query(id, "power"), 1);
}

TEST(SimLibraryFaults, UnplugAtATimeAndWriteProtect) {
    Velkin vk;
    const char* const bench = "adapter velkin port=0 serial=1100000001 unplug-at-ms=50\nchip 24C256 wp\n";
    vk.control.loadBench(std::string("scale 0\n") + bench);
    int h = vk.openReady(0);
    ASSERT_GT(h, 0);
    std::uint8_t frame[3] = {0x00, 0x00, 0x11};
    std::uint16_t moved = 0;
    EXPECT_EQ(vk.i2c_write_ext(h, 0x50, 0, 3, frame, &moved), 0);   // acknowledged ...
    EXPECT_EQ(vk.control.readChip(1100000001u, 0, 0, 1)[0], 0xFF);  // ... but not stored
    // Unpaced, the time is the adapter's modelled time: the host's does not count ...
    usleep(20000);
    EXPECT_EQ(vk.i2c_bitrate(h, 100), 100);
    // ... the program's sleeps do.
    vk.sleep_ms(50);
    EXPECT_EQ(vk.i2c_bitrate(h, 100), -6);

    // Paced, bench time keeps up with the host's: 20 ms at 0.001 are 20 s.
    vk.control.loadBench("scale 0.001\nadapter velkin port=0 serial=1100000001 unplug-at-ms=5000\n");
    h = vk.openReady(0);
    ASSERT_GT(h, 0);
    usleep(20000);
    EXPECT_EQ(vk.i2c_bitrate(h, 100), -6);
}

TEST(SimLibraryFaults, ImagesSurviveABenchReloadAndAccountingIsAppended) {
    char dir[] = "/tmp/simlibs-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string image = std::string(dir) + "/eeprom.bin";
    std::string accounting = std::string(dir) + "/accounting.json";
    std::string bench =
        "scale 0.001\nadapter velkin port=0 serial=1100000001\nchip 24C02 i2c=0x50 image=" + image + "\n";
    Velkin vk;
    vk.control.loadBench(bench);
    int h = vk.openReady(0);
    ASSERT_GT(h, 0);
    std::uint8_t frame[3] = {0x10, 0xAB, 0xCD};
    std::uint16_t moved = 0;
    ASSERT_EQ(vk.i2c_write_ext(h, 0x50, 0, 3, frame, &moved), 0);
    usleep(1000);
    EXPECT_EQ(vk.close(h), 0);  // writes the image back
    {
        std::ifstream in(image, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), 256u);
        EXPECT_EQ(std::uint8_t(bytes[0x10]), 0xAB);
        EXPECT_EQ(std::uint8_t(bytes[0x11]), 0xCD);
    }
    vk.control.loadBench(bench);  // a new chip, loaded from the image
    EXPECT_EQ(vk.control.readChip(1100000001u, 0, 0x10, 2), (std::vector<std::uint8_t>{0xAB, 0xCD}));

    vk.control.writeAccounting(accounting);
    std::ifstream in(accounting);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line.rfind("{\"library\":\"velkin\"", 0), 0u) << line;
    EXPECT_NE(line.find("\"serial\":1100000001"), std::string::npos) << line;
    vk.control.loadDefaultBench();  // the image is not written again at exit
    std::remove(image.c_str());
    std::remove(accounting.c_str());
    rmdir(dir);
}

// A chip image must be a regular file no larger than its chip: anything else
// is an error of the bench text that names it, and the bench loaded before
// stays. A directory or an endless device must neither abort nor hang.
TEST(SimLibraryFaults, ChipImagesThatAreNoRegularFileOrTooLargeAreBenchErrors) {
    char dir[] = "/tmp/simlibs-images-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string exact = std::string(dir) + "/exact.bin";
    const std::string large = std::string(dir) + "/large.bin";
    std::ofstream(exact, std::ios::binary) << std::string(256, '\x5A');
    std::ofstream(large, std::ios::binary) << std::string(257, '\x5A');
    const std::string fifo = std::string(dir) + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    Velkin vk;
    vk.control.loadBench("adapter velkin port=0 serial=1100000007\nchip 24C02 image=" + exact + "\n");
    EXPECT_EQ(vk.control.readChip(1100000007u, 0, 255, 1)[0], 0x5A) << "an image of the chip's size loads whole";

    const struct {
        std::string image;
        std::string fault;
    } cases[] = {
        {dir, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {fifo, "is not a regular file"},
        {large, "holds 257 bytes, more than its chip's 256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        try {
            vk.control.loadBench("# images\nadapter velkin port=0 serial=1100000008\nchip 24C02 image=" + c.image +
                                 "\n");
            ADD_FAILURE() << "accepted";
        } catch (const ::kestrane::sim::SimControlError& e) {
            EXPECT_EQ(std::string(e.what()), "bench line 3: chip image '" + c.image + "' " + c.fault);
        }
        EXPECT_EQ(vk.control.adapters(), (std::vector<std::uint32_t>{1100000007u}));
    }
    vk.control.loadDefaultBench();
    std::filesystem::remove_all(dir);
}

}  // namespace
