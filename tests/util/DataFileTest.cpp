#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestFiles.h"
#include "data/Exception.h"
#include "util/DataFileBinary.h"
#include "util/DataFileFactory.h"
#include "util/DataFileIntelHex.h"
#include "util/DataFileSRecord.h"

using orvanta::kestrane::gui::data::_::_Exception;
using namespace orvanta::kestrane::gui::util::_;
using namespace orvanta::kestrane::gui::tests;

namespace {

const char* const OUT_OF_RANGE = "Data file contained an address which was outside the maximum allowable 100 MB.";

void makeSparseFile(const std::string& path, std::uint64_t size) {
    writeFile(path, "");
    std::filesystem::resize_file(path, size);
}

}  // namespace

TEST(BinaryFile, ReadsTheFileWhole) {
    TempDir dir;
    _DataFileBinary file;
    for (std::size_t n : {std::size_t(0), std::size_t(300), std::size_t(3 << 20)}) {
        const std::string bytes = testBytes(n);
        writeFile(dir.file("in.bin"), bytes);
        _PagedBuffer buffer({0xFF}, 0);
        EXPECT_EQ(file.read(dir.file("in.bin"), buffer), DATA_FILE_OK) << n;
        EXPECT_EQ(contentOf(buffer), bytes) << n;
    }
}

TEST(BinaryFile, ReadEmptiesTheBufferFirst) {
    TempDir dir;
    writeFile(dir.file("in.bin"), "new");
    _PagedBuffer buffer(0);
    fillBuffer(buffer, "old content");
    _DataFileBinary file;
    EXPECT_EQ(file.read(dir.file("in.bin"), buffer), DATA_FILE_OK);
    EXPECT_EQ(contentOf(buffer), "new");
}

// A directory or a device opens for reading on this system, but is no data
// file: it must not load as empty (a directory) or forever (a device).
TEST(BinaryFile, OnlyARegularFileIsRead) {
    TempDir dir;
    // A FIFO without a writer: a blocking open would hang here.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    _DataFileBinary file;
    for (const std::string& path : {dir.file("missing.bin"), dir.path().string(), std::string("/dev/null"),
                                    std::string("/dev/zero"), dir.file("fifo")}) {
        _PagedBuffer buffer(0);
        fillBuffer(buffer, "kept");
        EXPECT_EQ(file.read(path, buffer), DATA_FILE_OPEN_FAILED) << path;
        EXPECT_EQ(contentOf(buffer), "kept") << path;
    }
}

// The same limit as the address-based formats, checked before anything is read.
TEST(BinaryFile, FileBeyondTheLimitIsRefusedBeforeReading) {
    TempDir dir;
    makeSparseFile(dir.file("big.bin"), std::uint64_t(DATA_FILE_MAXIMUM_SIZE) + 1);
    _DataFileBinary file;
    _PagedBuffer buffer(0);
    fillBuffer(buffer, "kept");
    try {
        file.read(dir.file("big.bin"), buffer);
        FAIL() << "no exception";
    } catch (const _Exception& e) {
        EXPECT_EQ(e.message, OUT_OF_RANGE);
        EXPECT_EQ(e.code, 2);
    }
    EXPECT_EQ(contentOf(buffer), "kept");

    // Past 4 GiB a 32-bit size would wrap to a small one.
    makeSparseFile(dir.file("huge.bin"), (std::uint64_t(1) << 32) + 10);
    EXPECT_THROW(file.read(dir.file("huge.bin"), buffer), _Exception);
}

TEST(BinaryFile, FileOfExactlyTheLimitIsAccepted) {
    TempDir dir;
    _DataFileBinary file;
    file.maximumSize = 2 << 20;  // a smaller limit keeps the test quick
    makeSparseFile(dir.file("limit.bin"), 2 << 20);
    _PagedBuffer buffer(0);
    EXPECT_EQ(file.read(dir.file("limit.bin"), buffer), DATA_FILE_OK);
    EXPECT_EQ(buffer.size(), 2u << 20);
    makeSparseFile(dir.file("over.bin"), (2 << 20) + 1);
    try {
        file.read(dir.file("over.bin"), buffer);
        FAIL() << "no exception";
    } catch (const _Exception& e) {
        EXPECT_EQ(e.message, "Data file contained an address which was outside the maximum allowable 2 MB.");
    }
}

TEST(BinaryFile, WritesExactlyTheBufferBytes) {
    TempDir dir;
    _DataFileBinary file;
    for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(70001), std::size_t(3 << 20)}) {
        _PagedBuffer buffer({0x77}, 0);
        const std::string bytes = testBytes(n, 3);
        fillBuffer(buffer, bytes);
        EXPECT_EQ(file.write(dir.file("out.bin"), buffer), DATA_FILE_OK) << n;
        EXPECT_EQ(readFile(dir.file("out.bin")), bytes) << n;
    }
}

TEST(DataFiles, SaveThatCannotOpenIsAnOpenFailure) {
    TempDir dir;
    _PagedBuffer buffer(0);
    fillBuffer(buffer, "abc");
    for (int type : {DATA_FILE_TYPE_INTEL_HEX, DATA_FILE_TYPE_SRECORD, DATA_FILE_TYPE_BINARY}) {
        EXPECT_EQ(createDataFile(type)->write(dir.file("no/such/folder.dat"), buffer), DATA_FILE_OPEN_FAILED) << type;
        EXPECT_EQ(createDataFile(type)->write(dir.path().string(), buffer), DATA_FILE_OPEN_FAILED) << type;
        // A FIFO without a reader: a blocking open would hang the save.
        ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
        EXPECT_EQ(createDataFile(type)->write(dir.file("fifo"), buffer), DATA_FILE_OPEN_FAILED) << type;
        std::filesystem::remove(dir.file("fifo"));
    }
}

// /dev/full opens fine and fails every write: a truncated file must never be
// reported as saved, whether the failure comes while writing or at the end.
TEST(DataFiles, SaveThatFailsAfterTheOpenIsReportedAsFailed) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not available on this system";
    for (std::size_t n : {std::size_t(0), std::size_t(100), std::size_t(3 << 20)}) {
        _PagedBuffer buffer(0);
        fillBuffer(buffer, testBytes(n));
        for (int type : {DATA_FILE_TYPE_INTEL_HEX, DATA_FILE_TYPE_SRECORD, DATA_FILE_TYPE_BINARY}) {
            if (type == DATA_FILE_TYPE_BINARY && n == 0) continue;  // nothing to write, nothing lost
            EXPECT_EQ(createDataFile(type)->write("/dev/full", buffer), DATA_FILE_OPEN_FAILED)
                << "type " << type << ", " << n << " bytes";
        }
    }
}

const int SAVE_TYPES[] = {DATA_FILE_TYPE_INTEL_HEX, DATA_FILE_TYPE_SRECORD, DATA_FILE_TYPE_BINARY};

std::filesystem::perms permissionsOf(const std::string& path) { return std::filesystem::status(path).permissions(); }

// A save that fails part way (here: the disk fills) leaves the file it was
// to replace as it was, and no partial file beside it; one that succeeds
// replaces it whole and keeps its permissions.
TEST(DataFiles, FailedSaveLeavesTheOldFileAndNothingElse) {
    using std::filesystem::perms;
    _PagedBuffer buffer(0);
    fillBuffer(buffer, testBytes(1 << 20));
    for (int type : SAVE_TYPES) {
        TempDir dir;
        const std::string path = dir.file("image");
        writeFile(path, "old content");
        std::filesystem::permissions(path, perms::owner_read | perms::owner_write | perms::group_read);
        {
            FileSizeLimit full(64 * 1024);
            EXPECT_EQ(createDataFile(type)->write(path, buffer), DATA_FILE_OPEN_FAILED) << type;
        }
        EXPECT_EQ(readFile(path), "old content") << type;
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"image"}) << type;

        ASSERT_EQ(createDataFile(type)->write(path, buffer), DATA_FILE_OK) << type;
        _PagedBuffer back(0);
        EXPECT_EQ(createDataFile(type)->read(path, back), DATA_FILE_OK) << type;
        EXPECT_TRUE(contentOf(back) == contentOf(buffer)) << type;
        EXPECT_EQ(permissionsOf(path), perms::owner_read | perms::owner_write | perms::group_read) << type;
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"image"}) << type;
    }
}

// A new file gets the permissions a plain create gives (the umask applies),
// not those of a private temporary file.
TEST(DataFiles, NewFileGetsThePermissionsOfAPlainCreate) {
    using std::filesystem::perms;
    TempDir dir;
    _PagedBuffer buffer(0);
    fillBuffer(buffer, "abc");
    const mode_t saved = ::umask(027);
    for (int type : SAVE_TYPES) {
        const std::string path = dir.file("new" + std::to_string(type));
        EXPECT_EQ(createDataFile(type)->write(path, buffer), DATA_FILE_OK) << type;
        EXPECT_EQ(permissionsOf(path), perms::owner_read | perms::owner_write | perms::group_read) << type;
    }
    ::umask(saved);
}

// A link is the user's way to a file kept elsewhere: the save writes that
// file, through a chain of links or a link whose file does not exist yet,
// and the links stay links.
TEST(DataFiles, SaveThroughALinkWritesItsTarget) {
    _PagedBuffer buffer(0);
    fillBuffer(buffer, testBytes(5000));
    for (int type : SAVE_TYPES) {
        TempDir dir;
        std::filesystem::create_directory(dir.file("kept"));
        writeFile(dir.file("kept/image"), "old content");
        std::filesystem::create_symlink("kept/image", dir.file("link"));
        std::filesystem::create_symlink(dir.file("link"), dir.file("link-to-link"));
        std::filesystem::create_symlink("kept/future", dir.file("dangling"));

        for (const char* name : {"link-to-link", "dangling"}) {
            EXPECT_EQ(createDataFile(type)->write(dir.file(name), buffer), DATA_FILE_OK) << type << " " << name;
            EXPECT_TRUE(std::filesystem::is_symlink(dir.file(name))) << type << " " << name;
        }
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link")));
        EXPECT_EQ(namesIn(dir.file("kept")), (std::set<std::string>{"future", "image"})) << type;
        for (const char* name : {"kept/image", "kept/future"}) {
            _PagedBuffer back(0);
            EXPECT_EQ(createDataFile(type)->read(dir.file(name), back), DATA_FILE_OK) << type << " " << name;
            EXPECT_TRUE(contentOf(back) == contentOf(buffer)) << type << " " << name;
        }
    }
}

// A descriptor link of /proc names no file by its text: the save writes the
// file it opens, and never a file named after the link's text.
TEST(DataFiles, SaveThroughADescriptorLinkWritesTheOpenFile) {
    _PagedBuffer buffer(0);
    fillBuffer(buffer, testBytes(3000));
    for (int type : SAVE_TYPES) {
        const int fd = ::memfd_create("kestrane-save", 0);
        ASSERT_GE(fd, 0);
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        EXPECT_EQ(createDataFile(type)->write(path, buffer), DATA_FILE_OK) << type;
        _PagedBuffer back(0);
        EXPECT_EQ(createDataFile(type)->read(path, back), DATA_FILE_OK) << type;
        EXPECT_TRUE(contentOf(back) == contentOf(buffer)) << type;
        EXPECT_FALSE(std::filesystem::exists("/memfd:kestrane-save (deleted)")) << type;
        ::close(fd);
    }
}

// A FIFO (or a device) cannot be replaced by a file: it is written directly.
TEST(DataFiles, SaveToAFifoWritesIntoIt) {
    _PagedBuffer buffer(0);
    fillBuffer(buffer, "fifo bytes");
    TempDir dir;
    const std::string path = dir.file("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(createDataFile(DATA_FILE_TYPE_BINARY)->write(path, buffer), DATA_FILE_OK);
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 10);
    EXPECT_EQ(std::string(got), "fifo bytes");
    ::close(reader);
    EXPECT_TRUE(std::filesystem::is_fifo(path));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"fifo"});
}

// Makes a file or a folder read-only: by its permissions, and for a user
// whom they do not stop, by the immutable flag too (which leaves the files of
// a folder writable).
class ReadOnly {
public:
    explicit ReadOnly(const std::string& path) : path(path), saved(std::filesystem::status(path).permissions()) {
        using std::filesystem::perms;
        const bool folder = std::filesystem::is_directory(path);
        std::filesystem::permissions(path, folder ? perms::owner_read | perms::owner_exec : perms::owner_read);
        if (::geteuid() != 0) return;
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~ReadOnly() {
        if (immutable) {
            int flags = 0;
            ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) ::close(fd);
        std::filesystem::permissions(path, saved);
    }
    bool holds() const { return ::geteuid() != 0 || immutable; }

private:
    std::string path;
    std::filesystem::perms saved;
    int fd = -1;
    bool immutable = false;
};

// A read-only file is the user's way to keep it: the save is refused, as a
// plain open for writing refused it, though a new file could replace it.
TEST(DataFiles, ReadOnlyFileIsNotReplaced) {
    TempDir dir;
    const std::string path = dir.file("golden.bin");
    writeFile(path, "old content");
    ReadOnly locked(path);
    if (!locked.holds()) GTEST_SKIP() << "cannot make a file read-only here";
    _PagedBuffer buffer(0);
    fillBuffer(buffer, "new");
    EXPECT_EQ(createDataFile(DATA_FILE_TYPE_BINARY)->write(path, buffer), DATA_FILE_OPEN_FAILED);
    EXPECT_EQ(readFile(path), "old content");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"golden.bin"});
}

// Where no file may be created beside it, a writable file is still saved, in
// place as before: refusing would lose a save that used to work.
TEST(DataFiles, WritableFileInAFolderThatRefusesNewNamesIsSavedInPlace) {
    TempDir dir;
    const std::string folder = dir.file("locked");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/image.bin";
    writeFile(path, "old content");
    ReadOnly locked(folder);
    if (!locked.holds()) GTEST_SKIP() << "cannot lock a folder here";
    _PagedBuffer buffer(0);
    fillBuffer(buffer, "new");
    EXPECT_EQ(createDataFile(DATA_FILE_TYPE_BINARY)->write(path, buffer), DATA_FILE_OK);
    EXPECT_EQ(readFile(path), "new");
}

// /proc/self/mem is a regular file whose first read fails (nothing is mapped
// at address 0): a read error must not pass for the end of the file.
TEST(DataFiles, ReadErrorIsAFailureNotTheEndOfTheFile) {
    if (::access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "/proc/self/mem is not readable here";
    for (int type : {DATA_FILE_TYPE_INTEL_HEX, DATA_FILE_TYPE_SRECORD, DATA_FILE_TYPE_BINARY}) {
        _PagedBuffer buffer(0);
        EXPECT_EQ(createDataFile(type)->read("/proc/self/mem", buffer), DATA_FILE_OPEN_FAILED) << type;
    }
}

TEST(DataFiles, TextReadersReportAReadErrorAsAFailure) {
    TempDir dir;  // reading a directory fails on the first read
    for (int type : {DATA_FILE_TYPE_INTEL_HEX, DATA_FILE_TYPE_SRECORD}) {
        _PagedBuffer buffer(0);
        EXPECT_EQ(createDataFile(type)->read(dir.path().string(), buffer), DATA_FILE_OPEN_FAILED) << type;
        EXPECT_EQ(createDataFile(type)->read(dir.file("missing"), buffer), DATA_FILE_OPEN_FAILED) << type;
    }
}

TEST(DataFileFactory, MakesTheFormatOfTheTypeCode) {
    EXPECT_NE(dynamic_cast<_DataFileIntelHex*>(createDataFile(DATA_FILE_TYPE_INTEL_HEX).get()), nullptr);
    EXPECT_NE(dynamic_cast<_DataFileSRecord*>(createDataFile(DATA_FILE_TYPE_SRECORD).get()), nullptr);
    EXPECT_NE(dynamic_cast<_DataFileBinary*>(createDataFile(DATA_FILE_TYPE_BINARY).get()), nullptr);
    for (int type : {0, 1, 2, 7, -1}) EXPECT_EQ(createDataFile(type)->maximumSize, 104857600u) << type;
}

TEST(DataFileFactory, UnknownTypeGivesAFileThatTouchesNothing) {
    TempDir dir;
    writeFile(dir.file("in"), "S1060010010203E3\n");
    for (int type : {7, -1, 3}) {
        auto file = createDataFile(type);
        EXPECT_EQ(dynamic_cast<_DataFileBinary*>(file.get()), nullptr);
        _PagedBuffer buffer(0);
        fillBuffer(buffer, "kept");
        EXPECT_EQ(file->read(dir.file("in"), buffer), 0);
        EXPECT_EQ(contentOf(buffer), "kept");
        EXPECT_EQ(file->write(dir.file("out"), buffer), 0);
        EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
    }
}
