/*
 * Checks how _FamilyErrors turns library status codes into _Exception messages for one family,
 * built here as "Acme" with a status-string function that knows only -7. messageOf runs a call and
 * checks that any _Exception it throws carries error severity. It returns that message, or a
 * marker when nothing was raised. The tests cover search failures, library version queries and the
 * capitalised status text.
 */
#include <gtest/gtest.h>

#include "data/Exception.h"
#include "model/device/FamilyErrors.h"
#include "model/device/LibraryLoader.h"

using namespace orvanta::kestrane::gui::model::device::_;
using orvanta::kestrane::gui::data::_::_Exception;

namespace {

// A library that has a text for -7 only.
const char* statusString(int status) { return status == -7 ? "unable to open" : nullptr; }

// A family whose library has a refusal status of its own (-6).
const _FamilyErrors family{"Acme", statusString, -2, -5, -10, -6};

template <typename Call>
std::string messageOf(Call call) {
    try {
        call();
    } catch (const _Exception& error) {
        EXPECT_EQ(error.code, SEVERITY_ERROR);
        return error.message;
    }
    return "(nothing raised)";
}

}  // namespace

TEST(FamilyErrors, SearchFailuresNameTheFamily) {
    const std::string incompatible = "The Acme library is not compatible with Kestrane.  Please revert to the "
                                     "original version of the library shipped with Kestrane.";
    // Loader failures and the family's own refusal -6 all give the same compatibility message; -7
    // uses the library's text, and -8, which has none, falls back to its number.
    const struct {
        int status;
        const char* message;
    } rows[] = {
        {LIB_ERROR_NOT_LOADED, incompatible.c_str()},   {LIB_ERROR_FUNCTION_MISSING, incompatible.c_str()},
        {LIB_ERROR_INCOMPATIBLE, incompatible.c_str()}, {-6, incompatible.c_str()},
        {-7, "Acme Library: unable to open"},           {-8, "Acme Library: error -8.\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(messageOf([&] { family.failSearch(row.status); }), row.message) << row.status;
    // -2 and -5 count as finding no adapters; the refusal -6 does not.
    EXPECT_TRUE(family.meansNoAdapters(-2));
    EXPECT_TRUE(family.meansNoAdapters(-5));
    EXPECT_FALSE(family.meansNoAdapters(-6));
}

TEST(FamilyErrors, LibraryVersionOfEachQueryResult) {
    // Success and -10 both return the version passed in rather than raising.
    EXPECT_EQ(family.libraryVersion(0, 0x0310), 0x0310);
    EXPECT_EQ(family.libraryVersion(-10, 0x0310), 0x0310);
    // Every other result raises: the no-adapter codes and a missing function read "Unavailable",
    // load failures "unable to load library", -7 the library text and -8 an empty message.
    const struct {
        int result;
        const char* message;
    } rows[] = {
        {-2, "Unavailable"},
        {LIB_ERROR_FUNCTION_MISSING, "Unavailable"},
        {-5, "Unavailable"},
        {LIB_ERROR_NOT_LOADED, "unable to load library"},
        {LIB_ERROR_INCOMPATIBLE, "unable to load library"},
        {-6, "unable to load library"},
        {-7, "unable to open"},
        {-8, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(messageOf([&] { family.libraryVersion(row.result, 0x0310); }), row.message) << row.result;
}

TEST(FamilyErrors, StatusTextStartsWithACapital) {
    // The library's lowercase text gets its first letter raised; a status with no text gives "".
    EXPECT_EQ(family.statusText(-7), "Unable to open");
    EXPECT_EQ(family.statusText(-8), "");
}
