/*
 * Checks loadSharedLibrary and findSymbol against the test plugin at TEST_PLUGIN_PATH. An absolute
 * path loads and its exported function resolves and runs, while bad paths, a bare library name, an
 * empty path and a null handle all give nullptr.
 */
#include <gtest/gtest.h>

#include "platform/SharedLibrary.h"

using namespace orvanta::kestrane::gui::platform;

TEST(SharedLibrary, LoadsByAbsolutePathAndResolves) {
    void* library = loadSharedLibrary(TEST_PLUGIN_PATH);
    ASSERT_NE(library, nullptr);
    auto answer = reinterpret_cast<int (*)()>(findSymbol(library, "kestrane_test_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(findSymbol(library, "no_such_symbol"), nullptr);
}

TEST(SharedLibrary, FailuresAreResults) {
    EXPECT_EQ(loadSharedLibrary("/nonexistent/libnothing.so"), nullptr);
    EXPECT_EQ(loadSharedLibrary("libc.so.6"), nullptr) << "a bare name must not search the system";
    EXPECT_EQ(loadSharedLibrary(""), nullptr);
    EXPECT_EQ(findSymbol(nullptr, "kestrane_test_answer"), nullptr);
}
