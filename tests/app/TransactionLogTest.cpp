/*
 * Tests the CSV export of the transaction log: the timestamp text, the could-not-write message,
 * and what writeTransactionLog leaves on disk or throws. The helpers at and entry build inputs
 * field by field, and readFile reads the result back byte for byte so the expected text can be
 * compared whole. The TransactionLogExport fixture gives each test its own temporary folder and a
 * fixed export time, and deletes the folder afterwards. Each failure case expects an _Exception
 * with code 2 and checks its message. The /dev/full cases are skipped where that device is absent.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "../util/TestFiles.h"
#include "data/Exception.h"
#include "ui/TransactionLog.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using data::_::_Exception;
using platform::LocalTime;
using ui::_::couldNotWriteMessage;
using ui::_::formatTimestamp;
using ui::_::writeTransactionLog;

// Sets every field the expected timestamps show, from year down to microsecond, so each test
// states the exact instant it formats.
LocalTime at(int year, int month, int day, int hour, int minute, int second, int microsecond) {
    LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.microsecond = microsecond;
    return t;
}

// The golden CSV shows neither the index nor the severity, so tests can give any value for them
// without changing the expected output.
TransactionLogEntry entry(int index, const LocalTime& time, const std::string& text, int severity) {
    TransactionLogEntry e;
    e.index = index;
    e.time = time;
    e.text = text;
    e.severity = severity;
    return e;
}

// Binary mode keeps the "\r\n" record ends unchanged, so they can be compared exactly; a file that
// cannot be opened reads back as an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TransactionLogExport : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs, and tests that reuse file names,
        // out of each other's folders.
        folder =
            std::filesystem::temp_directory_path() / ("kestrane-log-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    // remove_all also clears whatever a failed export left behind, so the next test starts from an
    // empty folder.
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    // The header shows this time without a fractional part, as "2008-Jul-18 14:05:00", unlike the
    // .mmm of each entry.
    const LocalTime exportTime = at(2008, 7, 18, 14, 5, 0, 0);
};

TEST(TransactionLogTimestamp, MillisecondsAreTruncatedAndMonthsAreEnglish) {
    // Microseconds are cut off, not rounded: 123456 gives .123, 999 gives .000, and 999999 gives
    // .999 without carrying into the next second.
    EXPECT_EQ(formatTimestamp(at(2008, 7, 18, 14, 3, 27, 123456)), "2008-Jul-18 14:03:27.123");
    EXPECT_EQ(formatTimestamp(at(2001, 1, 2, 0, 0, 0, 999)), "2001-Jan-02 00:00:00.000");
    EXPECT_EQ(formatTimestamp(at(2030, 12, 31, 23, 59, 59, 999999)), "2030-Dec-31 23:59:59.999");
    // A locale set by the windowing library must not change the month names.
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(formatTimestamp(at(2008, 3, 5, 1, 2, 3, 4000)), "2008-Mar-05 01:02:03.004");
    // The "C" locale is restored only when the German one was set, so later tests are not run
    // under it.
    if (german) std::setlocale(LC_ALL, "C");
}

TEST_F(TransactionLogExport, GoldenFileWithQuotesAndLineBreaks) {
    const std::vector<TransactionLogEntry> log = {
        entry(0, at(2008, 7, 18, 14, 3, 27, 123456), "Program Target begin", SEVERITY_INFO),
        entry(1, at(2008, 7, 18, 14, 3, 28, 999999), "Part file \"odd\".xml: \"size\" is missing", SEVERITY_ERROR),
        entry(2, at(2008, 7, 18, 14, 4, 0, 999), "Verify failed on:\nOV0001-000042, \"x\"", SEVERITY_WARNING),
        entry(3, at(2008, 7, 18, 14, 4, 1, 0), "", SEVERITY_NONE),
    };
    const auto file = folder / "log.csv";
    writeTransactionLog(file.string(), log, exportTime);
    // Quotes inside a field are doubled, and a line break inside a field stays a bare "\n" within
    // the quotes, while each record ends in "\r\n". The Len column is always an empty quoted
    // field, and an empty text gives "".
    EXPECT_EQ(readFile(file),
              "\"Flash Programmer Transaction Log\"\r\n"
              "\r\n"
              "\"Export Time\",\"2008-Jul-18 14:05:00\"\r\n"
              "\r\n"
              "\"Timestamp\",\"Len\",\"Data\"\r\n"
              "\"2008-Jul-18 14:03:27.123\",\"\",\"Program Target begin\"\r\n"
              "\"2008-Jul-18 14:03:28.999\",\"\",\"Part file \"\"odd\"\".xml: \"\"size\"\" is missing\"\r\n"
              "\"2008-Jul-18 14:04:00.000\",\"\",\"Verify failed on:\nOV0001-000042, \"\"x\"\"\"\r\n"
              "\"2008-Jul-18 14:04:01.000\",\"\",\"\"\r\n");
}

TEST_F(TransactionLogExport, EmptyLogGivesTheHeaderLinesOnly) {
    const auto file = folder / "empty.csv";
    writeTransactionLog(file.string(), {}, exportTime);
    // With no entries the output is the title, a blank line, the export time, a blank line and the
    // column names.
    EXPECT_EQ(readFile(file),
              "\"Flash Programmer Transaction Log\"\r\n\r\n\"Export Time\",\"2008-Jul-18 14:05:00\"\r\n\r\n"
              "\"Timestamp\",\"Len\",\"Data\"\r\n");
}

TEST_F(TransactionLogExport, AnExistingFileIsReplaced) {
    const auto file = folder / "old.csv";
    // The 4096 old characters are more than the new header, so any '#' left over would show that
    // the old file was not cut short.
    std::ofstream(file) << std::string(4096, '#');
    writeTransactionLog(file.string(), {}, exportTime);
    EXPECT_EQ(readFile(file).find('#'), std::string::npos);
}

TEST_F(TransactionLogExport, AFileThatCannotBeOpenedGivesTheCouldNotWriteText) {
    // The missing parent folder makes the open fail before anything is written.
    const std::string file = (folder / "no-such-folder" / "log.csv").string();
    try {
        writeTransactionLog(file, {}, exportTime);
        FAIL() << "no error";
    } catch (const _Exception& error) {
        EXPECT_EQ(error.code, 2);
        EXPECT_EQ(error.message, couldNotWriteMessage("Transaction log dump", file));
        std::istringstream lines(error.message);
        std::string first, second;
        std::getline(lines, first);
        std::getline(lines, second);
        EXPECT_EQ(first, "Could not write to Transaction log dump file:");
        EXPECT_EQ(second, file + ".");
    }
    // A failed open must not create the file either.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(TransactionLogMessage, CouldNotWriteText) {
    EXPECT_EQ(couldNotWriteMessage("Transaction log dump", "/x/y.csv"),
              "Could not write to Transaction log dump file:\n/x/y.csv.\n\nMake sure the destination is writable.\n"
              "For example, check that the directory is valid, the permissions are correct, and there is "
              "sufficient space on the destination volume.");
}

TEST(TransactionLogFailure, AWriteThatFailsAfterTheOpenIsReportedNotSuccess) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // Two thousand entries of 100 characters make over 200 KB, more than a stream buffer holds, so
    // the failure comes during the writes rather than at the close.
    std::vector<TransactionLogEntry> log(2000, entry(0, at(2008, 7, 18, 1, 2, 3, 0), std::string(100, 'a'), 0));
    try {
        writeTransactionLog("/dev/full", log, at(2008, 7, 18, 14, 5, 0, 0));
        FAIL() << "a failed write was taken for success";
    } catch (const _Exception& error) {
        EXPECT_EQ(error.code, 2);
        // rfind with position 0 returns 0 only when the message begins with this prefix; the text
        // after the colon is not fixed here.
        EXPECT_EQ(error.message.rfind("Problem writing Transaction log dump file /dev/full: ", 0), 0u) << error.message;
        EXPECT_EQ(error.message.back(), '.');
    }
}

// Everything of a short log is still buffered when the file is closed: the
// failure shows only there, and must not pass for success.
TEST(TransactionLogFailure, AFailureAtTheCloseIsReported) {
    // access checks write permission, not just existence, so the skip also covers a /dev/full that
    // cannot be opened for writing.
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    try {
        writeTransactionLog("/dev/full", {entry(0, at(2008, 7, 18, 1, 2, 3, 0), "one", 0)},
                            at(2008, 7, 18, 14, 5, 0, 0));
        FAIL() << "a failed close was taken for success";
    } catch (const _Exception& error) {
        EXPECT_EQ(error.code, 2);
        // Here the exact message is fixed: the prefix, the text of ENOSPC, then a period.
        EXPECT_EQ(error.message,
                  "Problem writing Transaction log dump file /dev/full: " + std::string(std::strerror(ENOSPC)) + ".");
    }
}

TEST_F(TransactionLogExport, AFailedExportKeepsTheOldLogAndLeavesNothingElse) {
    const auto file = folder / "log.csv";
    std::ofstream(file) << "old log";
    std::vector<TransactionLogEntry> log(2000, entry(0, at(2008, 7, 18, 1, 2, 3, 0), std::string(100, 'a'), 0));
    {
        // The 64 KiB limit lies below the size of this export, so the write fails partway; the
        // limit ends with this block, before the checks below.
        orvanta::kestrane::gui::tests::FileSizeLimit full(64 * 1024);
        EXPECT_THROW(writeTransactionLog(file.string(), log, exportTime), _Exception);
    }
    EXPECT_EQ(readFile(file), "old log");
    // Only the old file may remain: a failed export must leave neither its output nor any partial
    // file in the folder.
    EXPECT_EQ(orvanta::kestrane::gui::tests::namesIn(folder), std::set<std::string>{"log.csv"});
}

TEST_F(TransactionLogExport, AFifoWithoutAReaderFailsInsteadOfHanging) {
    const auto fifo = folder / "fifo";
    // mkfifo returns 0 on success; without the FIFO the test below would not test anything.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        // No process opens the FIFO for reading, so the export is expected to give the
        // could-not-write error instead of waiting for a reader forever.
        writeTransactionLog(fifo.string(), {}, exportTime);
        FAIL() << "no error";
    } catch (const _Exception& error) {
        EXPECT_EQ(error.message, couldNotWriteMessage("Transaction log dump", fifo.string()));
    }
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
