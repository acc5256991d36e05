/*
 * Loads data files written by outside tools and compares each result, byte for byte, with the
 * image that tool produced from the same file. Each table entry names the file, its format code,
 * the status the read should return and a text mark that must appear in the file. The expected
 * image sits beside it, with the same name and a .bin extension.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "util/DataFileFactory.h"

using namespace orvanta::kestrane::gui::util::_;
using namespace orvanta::kestrane::gui::tests;

namespace {

// Files made by other tools (see fixtures/make-fixtures.sh), each beside the
// image that the tool itself reads from it, gaps filled with FF.
struct Fixture {
    // File name inside FIXTURE_DIR; its extension is replaced by .bin to find the expected image.
    const char* name;
    // Format code passed to createDataFile.
    int type;
    // Status the read must return, for example DATA_FILE_START_ADDRESS_IGNORED for files that
    // carry a start address.
    int result;
    const char* shows;  // the variant's mark, so a remade fixture cannot lose it
};

const Fixture FIXTURES[] = {
    {"ihex_objcopy_crlf.hex", DATA_FILE_TYPE_INTEL_HEX, DATA_FILE_OK, "\r\n"},
    {"ihex_objcopy_linear.hex", DATA_FILE_TYPE_INTEL_HEX, DATA_FILE_START_ADDRESS_IGNORED, ":020000040010EA"},
    {"ihex_objcopy_segment_start.hex", DATA_FILE_TYPE_INTEL_HEX, DATA_FILE_START_ADDRESS_IGNORED, "03"},
    {"ihex_srec_cat_linear_lf.hex", DATA_FILE_TYPE_INTEL_HEX, DATA_FILE_OK, ":020000040003F7\n"},
    {"ihex_srec_cat_segment.hex", DATA_FILE_TYPE_INTEL_HEX, DATA_FILE_OK, ":020000022000DC"},
    {"ihex_srec_cat_segment_start.hex", DATA_FILE_TYPE_INTEL_HEX, DATA_FILE_START_ADDRESS_IGNORED,
     ":0400000300001000E9"},
    {"ihex_srec_cat_i8hex.hex", DATA_FILE_TYPE_INTEL_HEX, DATA_FILE_OK, ":20010000"},
    {"ihex_srec_cat_sparse.hex", DATA_FILE_TYPE_INTEL_HEX, DATA_FILE_OK, ":020000040003F7"},
    {"ihex_srec_cat_crlf_lower.hex", DATA_FILE_TYPE_INTEL_HEX, DATA_FILE_OK, "e3eaf1f8ff"},
    {"srec_objcopy_s1_crlf.srec", DATA_FILE_TYPE_SRECORD, DATA_FILE_OK, "\r\nS9"},
    {"srec_objcopy_s3.srec", DATA_FILE_TYPE_SRECORD, DATA_FILE_OK, "\r\nS7"},
    {"srec_srec_cat_s1_no_end.srec", DATA_FILE_TYPE_SRECORD, DATA_FILE_OK, "S503000AF2\n"},
    {"srec_srec_cat_s1_s9.srec", DATA_FILE_TYPE_SRECORD, DATA_FILE_OK, "\nS9"},
    {"srec_srec_cat_s2_s8.srec", DATA_FILE_TYPE_SRECORD, DATA_FILE_OK, "\nS8"},
    {"srec_srec_cat_s3_s7.srec", DATA_FILE_TYPE_SRECORD, DATA_FILE_OK, "\nS7"},
    {"srec_srec_cat_crlf_lower.srec", DATA_FILE_TYPE_SRECORD, DATA_FILE_OK, "S123ffc0030a"},
    {"srec_srec_cat_mixed.srec", DATA_FILE_TYPE_SRECORD, DATA_FILE_OK, "\nS3"},
    {"srec_srec_cat_s6_count.srec", DATA_FILE_TYPE_SRECORD, DATA_FILE_OK, "\nS604010040BA"},
};

class ToolFixture : public ::testing::TestWithParam<Fixture> {};

}  // namespace

TEST_P(ToolFixture, LoadsToTheBytesTheToolReads) {
    const Fixture& f = GetParam();
    const std::string path = std::string(FIXTURE_DIR) + "/" + f.name;
    const std::string text = readFile(path);
    ASSERT_FALSE(text.empty()) << path;
    // A file that lacks its mark no longer tests its variant, even if it still loads correctly.
    EXPECT_NE(text.find(f.shows), std::string::npos) << f.name << " lacks its variant";
    const std::string base = path.substr(0, path.rfind('.'));
    const std::string expected = readFile(base + ".bin");
    ASSERT_FALSE(expected.empty()) << base << ".bin";

    // Gaps are filled with 0xFF, matching how the expected images were made.
    _PagedBuffer buffer({0xFF}, 0);
    EXPECT_EQ(createDataFile(f.type)->read(path, buffer), f.result);
    const std::string loaded = contentOf(buffer);
    // Sizes are compared first so that a length mismatch stops the test before a full content
    // diff.
    ASSERT_EQ(loaded.size(), expected.size());
    EXPECT_TRUE(loaded == expected) << "content differs";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ToolFixture, ::testing::ValuesIn(FIXTURES),
                         [](const ::testing::TestParamInfo<Fixture>& info) {
                             // Googletest names allow only letters, digits and underscores, so
                             // "ihex_objcopy_crlf.hex" becomes "ihex_objcopy_crlf_hex".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });
