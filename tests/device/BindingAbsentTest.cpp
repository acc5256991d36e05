// A library that is missing at first and put in place later is loaded by the
// next call: nothing about the failed load is remembered.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "model/device/DeviceModel.h"
#include "model/device/TamselLibrary.h"
#include "model/device/VelkinLibrary.h"
#include "platform/FileLocations.h"

namespace {

using namespace orvanta::kestrane::gui::model::device::_;
namespace fs = std::filesystem;

// Copies under a temporary name first, so a half-copied file is never loaded.
void putInPlace(const fs::path& from, const fs::path& to) {
    const fs::path partial = to.string() + ".partial";
    fs::copy_file(from, partial, fs::copy_options::overwrite_existing);
    fs::rename(partial, to);
}

TEST(BindingAbsentTest, MissingLibraryThatAppearsLater) {
    const fs::path here = orvanta::kestrane::gui::platform::executableDirectory();
    const fs::path real = KESTRANE_BIN_DIR;
    for (const char* name : {"libvelkin.so", "libtamsel.so"}) fs::remove(here / name);

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(vk_find_devices(0, nullptr), LIB_ERROR_NOT_LOADED);
        EXPECT_EQ(vk_open_ext(0, nullptr), LIB_ERROR_NOT_LOADED);
        EXPECT_EQ(vk_status_string(-6), nullptr);
        EXPECT_EQ(tq_find_devices(0, nullptr), LIB_ERROR_NOT_LOADED);
        EXPECT_EQ(tq_status_string(-8), nullptr);
    }

    // The model's search reports each family that cannot be searched, with
    // index -1, and hands back an empty array.
    {
        using orvanta::kestrane::gui::data::_::_DataDeviceInfo;
        using orvanta::kestrane::gui::data::_::_Exception;
        _DeviceModel model;
        std::vector<std::string> errors;
        model.sigAdapterError.connect(
            [&](const _Exception& error, int index) { errors.push_back(std::to_string(index) + " " + error.message); });
        std::shared_ptr<const _DataDeviceInfo[]> found;
        EXPECT_EQ(model.findAdapters(&found), 0);
        EXPECT_NE(found, nullptr);
        EXPECT_EQ(errors, (std::vector<std::string>{
                              "-1 The Velkin library is not compatible with Kestrane.  Please revert to the "
                              "original version of the library shipped with Kestrane.",
                              "-1 The Tamsel library is not compatible with Kestrane.  Please revert to the "
                              "original version of the library shipped with Kestrane."}));
    }

    putInPlace(real / "libvelkin.so", here / "libvelkin.so");
    putInPlace(real / "libtamsel.so", here / "libtamsel.so");
    EXPECT_GE(vk_find_devices(0, nullptr), 0);
    EXPECT_NE(vk_status_string(-6), nullptr);
    EXPECT_GE(tq_find_devices(0, nullptr), 0);

    for (const char* name : {"libvelkin.so", "libtamsel.so"}) fs::remove(here / name);
}

}  // namespace
