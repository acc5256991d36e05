// The version word of c_version in every build of both libraries, and the
// export a variant leaves out.

#include "Libraries.h"

using namespace orvanta::kestrane::gui::tests;

namespace {

struct VersionCase {
    const char* variant;  // "" = the normal build
    const char* lib;
    bool hasVersion;
    unsigned software;
    unsigned interface;
    const char* missing;  // export the variant lacks, or null
};

const VersionCase kCases[] = {
    {"", "velkin", true, 0x0510, 0x0500, nullptr},
    {"", "tamsel", true, 0x0310, 0x0300, nullptr},
    {"version-low", "velkin", true, 0x04FF, 0x0500, nullptr},
    {"version-low", "tamsel", true, 0x02FF, 0x0300, nullptr},
    {"version-edge", "velkin", true, 0x0500, 0x0500, nullptr},
    {"version-edge", "tamsel", true, 0x0300, 0x0300, nullptr},
    {"interface-high", "velkin", true, 0x0510, 0x0501, nullptr},
    {"interface-high", "tamsel", true, 0x0310, 0x0301, nullptr},
    {"no-version", "velkin", false, 0, 0, nullptr},
    {"no-version", "tamsel", false, 0, 0, nullptr},
    {"missing-export", "velkin", true, 0x0510, 0x0500, "c_vk_i2c_pullup"},
    {"missing-export", "tamsel", true, 0x0310, 0x0300, "c_tq_spi_queue_delay_ns"},
};

TEST(SimLibraryVersion, VersionWordOfEveryBuild) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.lib) + " " + c.variant);
        std::string path = *c.variant ? variantPath(c.variant, c.lib) : binDir() + "/lib" + c.lib + ".so";
        void* lib = openLibrary(path);
        ASSERT_NE(lib, nullptr);
        auto version = reinterpret_cast<unsigned (*)()>(dlsym(lib, "c_version"));
        ASSERT_EQ(version != nullptr, c.hasVersion);
        if (version) {
            EXPECT_EQ(version() & 0xFFFF, c.software);
            EXPECT_EQ(version() >> 16, c.interface);
        }
        std::string prefix = std::string("c_") + (c.lib[0] == 'v' ? "vk" : "tq");
        // Every build keeps the exports the program opens with; only the named one is gone.
        EXPECT_NE(dlsym(lib, (prefix + "_open_ext").c_str()), nullptr);
        EXPECT_NE(dlsym(lib, "sim_load_bench"), nullptr);
        if (c.missing) {
            EXPECT_EQ(dlsym(lib, c.missing), nullptr);
        }
        // Nothing of the bench's own code is visible.
        EXPECT_EQ(dlsym(lib, "_ZN8kestrane3sim5Bench8instanceEv"), nullptr);
    }
}

TEST(SimLibraryVersion, VersionRecordsAndStatusTexts) {
    Velkin vk;
    Tamsel tq;
    vk.control.loadDefaultBench();
    tq.control.loadDefaultBench();

    std::uint8_t v[12];
    EXPECT_EQ(vk.version(0, v), -9);  // no handle: the software version is still valid
    EXPECT_EQ(le16(v, 0), 0x0510);
    std::uint8_t t[24];
    EXPECT_EQ(tq.version(0, t), -10);
    EXPECT_EQ(le16(t, 0), 0x0310);

    std::uint8_t info[16];
    int h = vk.open_ext(0, info);
    ASSERT_GT(h, 0);
    EXPECT_EQ(le16(info, 0), 0x0510);  // software
    EXPECT_EQ(le16(info, 2), 0x0520);  // firmware
    EXPECT_EQ(le16(info, 4), 0x0200);  // hardware
    EXPECT_EQ(le16(info, 6), 0x0500);  // required software
    EXPECT_EQ(le16(info, 8), 0x0500);  // required firmware
    EXPECT_EQ(vk.version(h, v), 0);
    EXPECT_EQ(le16(v, 2), 0x0520);
    vk.close(h);

    std::uint8_t tinfo[28];
    h = tq.open_ext(0, tinfo);
    ASSERT_GT(h, 0);
    EXPECT_EQ(le16(tinfo, 0), 0x0320);  // firmware
    EXPECT_EQ(le16(tinfo, 4), 0x0100);  // hardware
    EXPECT_EQ(tq.host_ifce_speed(h), 1);
    tq.close(h);

    for (int status = -12; status <= 0; ++status) {
        ASSERT_NE(vk.status_string(status), nullptr);
        ASSERT_NE(tq.status_string(status), nullptr);
        EXPECT_STRNE(vk.status_string(status), "");
    }
    EXPECT_STREQ(vk.status_string(-9), "invalid handle");
    EXPECT_STREQ(tq.status_string(-10), "invalid handle");
}

}  // namespace
