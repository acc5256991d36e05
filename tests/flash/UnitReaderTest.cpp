// Part files: the value rules, the report of a file, the limits a part must
// keep, and the refusals of a user-chosen file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/flash/FlashModel.h"
#include "model/flash/FlashReader.h"
#include "tests/flash/FakeBus.h"
#include "tests/support/FlashBench.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using namespace orvanta::kestrane::gui::model::flash::_;
namespace fs = std::filesystem;

// parseNumber reads factors joined by '*' and multiplies them. A factor is decimal or hex with a
// lowercase 0x prefix. A bare 0x, a lone * or an empty string each give 0, and a space is accepted
// before '*' but not after. 0xFFFFFFFF is refused while 0x100000001 is accepted as 1.
TEST(NumberRule, ProductsOfDecimalAndHexadecimalFactors) {
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"0x1F", true, 31},       {"1024 * 1024", true, 1048576},
        {"4*0x100", true, 1024},  {"0x", true, 0},
        {"*", true, 0},           {"", true, 0},
        {"4 *0x10", true, 64},    {"12ab", false, 0},
        {"0X10", false, 0},       {"x10", false, 0},
        {"1x10", false, 0},       {"4* 0x10", false, 0},
        {"0xFFFFFFFF", false, 0}, {"-1", false, 0},
        {"0x100000001", true, 1},
    };
    for (const Case& c : cases) {
        // The value starts at 12345 and is checked only on success, so what parseNumber leaves
        // after a refusal is left open.
        std::uint32_t value = 12345;
        EXPECT_EQ(_FlashReader::parseNumber(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(ValueRules, BooleansKindsAndByteStrings) {
    bool b = true;
    // An empty string is accepted as false, and "TRUE" is accepted, while "yes" is refused.
    EXPECT_TRUE(_FlashReader::parseBoolean("", b) && !b);
    EXPECT_TRUE(_FlashReader::parseBoolean("TRUE", b) && b);
    EXPECT_FALSE(_FlashReader::parseBoolean("yes", b));
    DeviceAlgorithm a = DEVICE_ALGORITHM_I2C_EEPROM;
    EXPECT_TRUE(_FlashReader::parseAlgorithm("SPI Flash", a) && a == DEVICE_ALGORITHM_SPI_FLASH);
    EXPECT_FALSE(_FlashReader::parseAlgorithm("", a));
    // Each \x takes hex digits into one byte. "\x1234" keeps only 0x34. A \x with no hex digit
    // gives a zero byte and keeps the next character, so "Z" stays 0x5A. A \x or a lone backslash
    // at the end is dropped, and a doubled backslash yields one.
    EXPECT_EQ(hex(_FlashReader::parseByteString("\\xEF\\x40\\x18")), "EF 40 18");
    EXPECT_EQ(_FlashReader::parseByteString("AB"), "AB");
    EXPECT_EQ(hex(_FlashReader::parseByteString("\\x1234")), "34");
    EXPECT_EQ(_FlashReader::parseByteString("a\\\\b\\"), "a\\b");
    EXPECT_EQ(hex(_FlashReader::parseByteString("\\xZ")), "00 5A");
    EXPECT_EQ(_FlashReader::parseByteString("q\\x"), "q");
}

// Returns the exception's message, or an empty string when the file reads cleanly, and stores the
// added count only when asked and only on success.
std::string reportOf(const std::string& xml, int* added = nullptr) {
    _FlashReader reader;
    PartDatabase database;
    try {
        const int count = reader.readFile(writePartFile("t.xml", xml), database);
        if (added) *added = count;
        return "";
    } catch (const _Exception& error) {
        return error.message;
    }
}

// FIELDS set the write size, write time and bitrate that an I2C default block needs; GOOD adds a
// 256-byte capacity to them.
const char* const FIELDS = "<writeSize>8</writeSize><writeTime>5000</writeTime><maxBitrate>400</maxBitrate>";
const std::string GOOD = std::string("<capacity>256</capacity>") + FIELDS;

// A and D inherit every value and load. B's capacity cannot be parsed. C overrides the write time
// with zero. The single report lists the parse failures first and the incomplete parts after, each
// name on its own block.
TEST(PartFile, OneReportListsFailedThenIncompleteParts) {
    const std::string xml = std::string("<devices><default>") + GOOD + "</default>" +
                            "<device><deviceName>A</deviceName></device>"
                            "<device><deviceName>B</deviceName><capacity>12ab</capacity></device>"
                            "<device><deviceName>C</deviceName><writeTime>0</writeTime></device>"
                            "<device><deviceName>D</deviceName></device></devices>";
    EXPECT_EQ(reportOf(xml),
              "In t.xml, there were errors in parsing the following memory devices:\n\nB\n\n"
              "   In t.xml, the following memory devices had undefined values or values set to zero:\n\nC\n\n");
}

TEST(PartFile, SyntaxAndEmptyFiles) {
    // The root element must be exactly <devices>, with this case; a misspelt algorithm in the
    // default block fails the whole defaults section, even before any device is read.
    EXPECT_EQ(reportOf("<Devices/>"), "File syntax error in file:\nt.xml.\n\nFile does not contain a <devices> node.");
    EXPECT_EQ(reportOf("<devices><default><deviceAlgorithm>SPI Flsh</deviceAlgorithm></default><device/></devices>"),
              "Parse error in <defaults> section of file:\nt.xml.");
    EXPECT_EQ(reportOf("<devices/>"), "There were no memory devices defined in this file:\nt.xml.");
    EXPECT_EQ(reportOf("<devices"), "Unable to load memory part file:\nt.xml.\n\nPlease check the file location, "
                                    "read permissions, and the XML formatting of the file.");
}

// Neither device names itself, so both take "same" from the default block. The second one replaces
// the first, and the report names it by position, "<device> 2".
TEST(PartFile, FieldValuesDefaultsAndLabels) {
    _FlashReader reader;
    PartDatabase database;
    const std::string xml = std::string("<devices><default>") + GOOD +
                            "<deviceName>same</deviceName></default>"
                            "<device><writeEnableInstruction>0x106</writeEnableInstruction>"
                            "<deviceConnectedBits>0x10</deviceConnectedBits></device>"
                            "<device><deviceDescription><!-- note -->text</deviceDescription></device></devices>";
    try {
        reader.readFile(writePartFile("t.xml", xml), database);
        FAIL() << "the second part replaces the first";
    } catch (const _Exception& error) {
        EXPECT_EQ(error.message,
                  "In t.xml, the following devices overwrote earlier devices with the same names:\n\n<device> 2\n\n");
    }
    // The replacement is still stored after the throw, leaving one record under the shared name.
    ASSERT_EQ(database.count("same"), 1u);
    const _FlashDevice& part = *database["same"];
    EXPECT_EQ(part.deviceDescription, "");  // a comment first: the empty value
    EXPECT_EQ(part.writeTime, 5000);

    database.clear();
    // The same file throws again into a cleared database, so the replacement is judged within the
    // file and not against earlier contents.
    EXPECT_THROW(reader.readFile(writePartFile("t.xml", xml), database), _Exception);
    database.clear();
    const std::string one = std::string("<devices><default>") + GOOD +
                            "</default><device>"
                            "<writeEnableInstruction>0x106</writeEnableInstruction>"
                            "<deviceConnectedBits>0x10</deviceConnectedBits></device></devices>";
    EXPECT_EQ(reader.readFile(writePartFile("t.xml", one), database), 1);
    // 0x106 keeps only its low byte 0x06, and the status-register enable instruction, which this
    // part never sets, holds the same 0x06. With no name anywhere, the part is stored under the
    // empty key.
    EXPECT_EQ(database[""]->writeEnableInstruction, 0x06);
    EXPECT_EQ(database[""]->writeStatusRegisterEnableInstruction, 0x06);
    EXPECT_EQ(database[""]->deviceConnectedMask, 0x10);
}

// A value that is not zero can still be one no part can have: such a part is
// refused with the others in the file's report, never stored.
TEST(PartFile, ValuesOutOfRangeAreReportedNotStored) {
    // Each case changes one field of an otherwise valid part, and the report names that field in
    // parentheses after the part.
    struct Case {
        const char* name;
        const char* fields;
        const char* what;
    };
    const char* const i2c = "<deviceAlgorithm>I2C EEPROM</deviceAlgorithm>";
    const char* const spi = "<deviceAlgorithm>SPI Flash</deviceAlgorithm><eraseSize>4096</eraseSize>"
                            "<eraseTime>1000</eraseTime><addressWidth>3</addressWidth>";
    // The default block builds a 0x10000-byte SPI flash with 3 address bytes and a 4096-byte
    // sector. A 0x4000000 capacity is refused because 3 address bytes reach only 0x1000000, and a
    // 0x100000 sector exceeds the 0x10000 part.
    const Case cases[] = {
        {"negative capacity", "<capacity>0x80000000</capacity>", "capacity"},
        {"2 GiB capacity", "<capacity>0x7FFFFFFF</capacity>", "capacity"},
        {"five address bytes", "<addressWidth>5</addressWidth>", "addressWidth"},
        {"page beyond a transfer", "<writeSize>4096</writeSize>", "writeSize"},
        {"negative page", "<writeSize>0xFFFFFFF0</writeSize>", "writeSize"},
        {"negative write time", "<writeTime>0x80000000</writeTime>", "time"},
        {"hour-long sector erase", "<eraseTime>3600000000</eraseTime>", "time"},
        {"negative chip erase", "<eraseAllTime>0xF0000000</eraseAllTime>", "eraseAllTime"},
        {"sector above the part", "<eraseSize>0x100000</eraseSize>", "eraseSize"},
        {"address bytes too few", "<capacity>0x4000000</capacity>", "addressWidth"},
    };
    for (const Case& c : cases) {
        const std::string xml = std::string("<devices><default>") + FIELDS + spi + "<capacity>0x10000</capacity>" +
                                "</default><device><deviceName>P</deviceName>" + c.fields + "</device></devices>";
        EXPECT_EQ(reportOf(xml), std::string("In t.xml, the following memory devices had values out of range:\n\nP (") +
                                     c.what + ")\n\n")
            << c.name;
    }
    // These start from the 256-byte I2C default block, so pageShift is judged against a part with
    // no explicit address width.
    const Case i2cCases[] = {
        {"four I2C address bytes", "<addressWidth>4</addressWidth>", "addressWidth"},
        {"shift of 32 bits", "<capacity>512</capacity><pageShift>32</pageShift>", "pageShift"},
        {"block bits beyond the address", "<capacity>0x10000</capacity><pageShift>3</pageShift>", "pageShift"},
    };
    for (const Case& c : i2cCases) {
        const std::string xml = std::string("<devices><default>") + GOOD + i2c +
                                "</default><device><deviceName>P</deviceName>" + c.fields + "</device></devices>";
        EXPECT_EQ(reportOf(xml), std::string("In t.xml, the following memory devices had values out of range:\n\nP (") +
                                     c.what + ")\n\n")
            << c.name;
    }
    int added = 0;
    // The values of part b in the model test, 2048 bytes with pageShift 1, pass every limit and
    // add exactly one part.
    EXPECT_EQ(reportOf(std::string("<devices><device>") + GOOD + i2c +
                           "<capacity>2048</capacity><pageShift>1</pageShift>"
                           "</device></devices>",
                       &added),
              "");
    EXPECT_EQ(added, 1);
}

// Files picked by the user are checked for existence, type, link, emptiness, extension and size
// before parsing. Each refusal goes out through sigError with index -2, and the load returns -1.
TEST(PartFile, UserChosenFilesAreCheckedBeforeReading) {
    _FlashModel model;
    std::vector<std::string> errors;
    model.sigError.connect([&](const _Exception& e, int i) { errors.push_back(std::to_string(i) + " " + e.message); });
    // The empty x.xml is written only to learn the folder where writePartFile puts its files.
    const fs::path folder = fs::path(writePartFile("x.xml", "")).parent_path();
    std::ofstream(folder / "PARTS.XML") << "<devices/>";
    std::ofstream(folder / "parts.txt");
    fs::create_directory(folder / "dir.xml");
    // The link points at a readable file, yet it is refused for being a link; PARTS.XML itself is
    // refused because the .xml match is case-sensitive.
    fs::create_symlink(folder / "PARTS.XML", folder / "link.xml");
    const fs::path big = folder / "big.xml";
    std::ofstream(big).close();
    // resize_file pads with zero bytes, so big.xml is one byte over the limit without any content
    // being written.
    fs::resize_file(big, PART_FILE_MAXIMUM_SIZE + 1);

    struct Case {
        fs::path path;
        const char* message;
    };
    const Case cases[] = {
        {folder / "none.xml", "Error loading file: file does not exist."},
        {folder / "dir.xml", "Error loading file: path is a directory."},
        {folder / "link.xml", "Error loading file: path is a symbolic link."},
        {folder / "parts.txt", "Error loading file: file is empty"},
        {folder / "PARTS.XML", "Error loading file: filename does not end with .xml."},
        {big, "Data file is larger than the maximum allowable 100 MB."},
    };
    for (const Case& c : cases) {
        errors.clear();
        EXPECT_EQ(model.loadPartFile(c.path.string()), -1);
        EXPECT_EQ(errors, std::vector<std::string>{std::string("-2 ") + c.message});
    }
    // Exactly the limit is read (and is no part file).
    fs::resize_file(big, PART_FILE_MAXIMUM_SIZE);
    errors.clear();
    EXPECT_EQ(model.loadPartFile(big.string()), -1);
    ASSERT_EQ(errors.size(), 1u);
    // At exactly the limit, the size check passes and the zero-filled file then fails as XML, so
    // only the prefix of that message is compared.
    EXPECT_EQ(errors[0].rfind("-2 Unable to load memory part file:", 0), 0u);
    // Removes the folder along with every file and link this test created.
    fs::remove_all(folder);
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
