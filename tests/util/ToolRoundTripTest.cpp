/*
 * Checks Intel HEX and S-record files against the external tools srec_cat and objcopy, found
 * through PATH and run without a shell. Files written here are converted by each tool to raw
 * binary and must match the source bytes. Binaries converted by the tools must load here to the
 * same bytes. A test whose tool is absent is skipped rather than failed, and the last test skips
 * only when no conversion could run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFiles.h"
#include "util/DataFileFactory.h"

using namespace orvanta::kestrane::gui::util::_;
using namespace orvanta::kestrane::gui::tests;

namespace {

// Looks for an executable of that name in each PATH entry, or in /usr/bin and /bin when PATH is
// unset. end is capped at the string size so that the entry after the final colon is tried too; an
// empty entry yields a candidate starting with a slash.
bool toolPresent(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Runs a tool with its arguments, no shell; its output goes to /dev/null.
int runTool(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // In the child, stdout and stderr go to /dev/null; if it cannot be opened, the tool writes
        // to the test's own streams. execvp searches PATH, and 127 is the exit code when it fails.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // waitpid is retried while a signal interrupts it. Any other failure, or a tool ended by a
    // signal, gives -1, so only a normal exit passes its status on.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// GTEST_SKIP returns from the test body, so the rest of the test runs only when the tool is found.
#define REQUIRE_TOOL(name)                                                                                             \
    if (!toolPresent(name))                                                                                            \
    GTEST_SKIP() << name << " is not installed (scripts/setup installs it); tool round trip not checked"

// Images that cross several 64 KiB boundaries; the large one needs an S6 count.
const std::size_t SIZES[] = {1, 140000, 2097121};

// Writes the bytes through the writer createDataFile picks for the type and returns the path. A
// writer result other than DATA_FILE_OK is recorded as a failure without stopping the test.
std::string writeOurs(const TempDir& dir, int type, const std::string& bytes, const char* name) {
    _PagedBuffer buffer(0);
    fillBuffer(buffer, bytes);
    const std::string path = dir.file(name);
    EXPECT_EQ(createDataFile(type)->write(path, buffer), DATA_FILE_OK);
    return path;
}

}  // namespace

// The written image starts at address 0 and has no gaps, so the tool's binary output is compared
// whole with the source bytes.
TEST(ToolRoundTrip, OurIntelHexReadsBackIdenticallyInSrecCat) {
    REQUIRE_TOOL("srec_cat");
    TempDir dir;
    for (std::size_t n : SIZES) {
        const std::string bytes = testBytes(n, 11);
        const std::string hex = writeOurs(dir, DATA_FILE_TYPE_INTEL_HEX, bytes, "ours.hex");
        ASSERT_EQ(runTool({"srec_cat", hex, "-intel", "-o", dir.file("back.bin"), "-binary"}), 0) << n;
        EXPECT_TRUE(readFile(dir.file("back.bin")) == bytes) << n;
    }
}

TEST(ToolRoundTrip, OurSRecordReadsBackIdenticallyInSrecCat) {
    REQUIRE_TOOL("srec_cat");
    TempDir dir;
    for (std::size_t n : SIZES) {
        const std::string bytes = testBytes(n, 12);
        const std::string srec = writeOurs(dir, DATA_FILE_TYPE_SRECORD, bytes, "ours.srec");
        ASSERT_EQ(runTool({"srec_cat", srec, "-motorola", "-o", dir.file("back.bin"), "-binary"}), 0) << n;
        EXPECT_TRUE(readFile(dir.file("back.bin")) == bytes) << n;
    }
}

TEST(ToolRoundTrip, OurIntelHexReadsBackIdenticallyInObjcopy) {
    REQUIRE_TOOL("objcopy");
    TempDir dir;
    for (std::size_t n : SIZES) {
        const std::string bytes = testBytes(n, 13);
        const std::string hex = writeOurs(dir, DATA_FILE_TYPE_INTEL_HEX, bytes, "ours.hex");
        ASSERT_EQ(runTool({"objcopy", "-I", "ihex", "-O", "binary", hex, dir.file("back.bin")}), 0) << n;
        EXPECT_TRUE(readFile(dir.file("back.bin")) == bytes) << n;
    }
}

TEST(ToolRoundTrip, OurSRecordReadsBackIdenticallyInObjcopy) {
    REQUIRE_TOOL("objcopy");
    TempDir dir;
    for (std::size_t n : SIZES) {
        const std::string bytes = testBytes(n, 14);
        const std::string srec = writeOurs(dir, DATA_FILE_TYPE_SRECORD, bytes, "ours.srec");
        ASSERT_EQ(runTool({"objcopy", "-I", "srec", "-O", "binary", srec, dir.file("back.bin")}), 0) << n;
        EXPECT_TRUE(readFile(dir.file("back.bin")) == bytes) << n;
    }
}

// The other way round, with images larger than the committed fixtures: what
// the tools write from a binary loads to the same bytes here.
TEST(ToolRoundTrip, ToolOutputLoadsToTheSourceBytes) {
    TempDir dir;
    const std::string bytes = testBytes(1000000, 15);  // below 1 MiB: segment addressing reaches it
    writeFile(dir.file("src.bin"), bytes);
    struct Conversion {
        std::vector<std::string> command;
        int type;
    };
    const std::string in = dir.file("src.bin");
    const std::string out = dir.file("tool.out");
    const Conversion conversions[] = {
        {{"srec_cat", in, "-binary", "-o", out, "-intel"}, DATA_FILE_TYPE_INTEL_HEX},
        {{"srec_cat", in, "-binary", "-o", out, "-intel", "--address-length=3"}, DATA_FILE_TYPE_INTEL_HEX},
        {{"srec_cat", in, "-binary", "-o", out, "-motorola"}, DATA_FILE_TYPE_SRECORD},
        {{"srec_cat", in, "-binary", "-o", out, "-motorola", "--address-length=4", "-crlf"}, DATA_FILE_TYPE_SRECORD},
        {{"objcopy", "-I", "binary", "-O", "ihex", in, out}, DATA_FILE_TYPE_INTEL_HEX},
        {{"objcopy", "-I", "binary", "-O", "srec", in, out}, DATA_FILE_TYPE_SRECORD},
    };
    int ran = 0;
    for (const Conversion& c : conversions) {
        // Conversions whose tool is missing are skipped one by one. ran counts the rest, so the
        // test skips only when none ran.
        if (!toolPresent(c.command[0])) continue;
        ++ran;
        ASSERT_EQ(runTool(c.command), 0) << c.command[0] << " " << c.command.back();
        _PagedBuffer buffer({0xFF}, 0);
        // The format is taken from the conversion's type rather than the file name, which is the
        // same for all. The 0xFF pad would show any gap in the tool's output.
        const int result = createDataFile(c.type)->read(out, buffer);
        // objcopy marks the (zero) start address in Intel HEX with a 05 record.
        EXPECT_TRUE(result == DATA_FILE_OK || result == DATA_FILE_START_ADDRESS_IGNORED) << result;
        EXPECT_TRUE(contentOf(buffer) == bytes) << c.command[0] << " " << c.command.back();
    }
    if (ran == 0) GTEST_SKIP() << "neither srec_cat nor objcopy is installed; tool output not checked";
}
