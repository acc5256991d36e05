/*
 * Checks the platform file helpers. executableDirectory resolves to the folder of /proc/self/exe
 * without a trailing slash and returns the same value on later calls, and the named paths are
 * joined under it. openDocument hands an existing regular file to xdg-open. The OpenDocument
 * fixture puts a recording xdg-open script alone on PATH in a per-process temporary folder, so the
 * tests can read what the launcher received; TearDown restores PATH and removes the folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/FileLocations.h"

using namespace orvanta::kestrane::gui::platform;
namespace fs = std::filesystem;

TEST(FileLocations, DirectoryIsTheExecutablesFolderAndCached) {
    const std::string dir = executableDirectory();
    const fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(dir, self.parent_path().string());
    EXPECT_NE(dir.back(), '/');
    EXPECT_EQ(executableDirectory(), dir);
}

TEST(FileLocations, PathsAreJoinedToTheDirectory) {
    const std::string dir = executableDirectory();
    EXPECT_EQ(pathInExecutableDirectory("x/y"), dir + "/x/y");
    EXPECT_EQ(partsDirectory(), dir + "/parts");
    EXPECT_EQ(productManualPath(), dir + "/kestrane.pdf");
    EXPECT_EQ(velkinManualPath(), dir + "/velkin.pdf");
    EXPECT_EQ(tamselManualPath(), dir + "/tamsel.pdf");
}

class OpenDocument : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kestrane-open-" + std::to_string(::getpid()));
        fs::create_directories(root / "bin");
        // A stand-in launcher that records the one argument it was given.
        const fs::path launcher = root / "bin" / "xdg-open";
        // The script writes its argument count, then its first argument, one per line, into
        // root/args; the existence of that file shows the launcher ran.
        std::ofstream(launcher) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << (root / "args").string() << "\"\n";
        // owner_all includes the execute bit, which the PATH lookup needs to run the script.
        fs::permissions(launcher, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        ::setenv("PATH", (root / "bin").c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        fs::remove_all(root);
    }
    std::string recordedArgs() {
        // Polls up to 200 times at 10 ms (about two seconds) for the args file, since the launcher
        // may finish after openDocument returns.
        for (int i = 0; i < 200 && !fs::exists(root / "args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(root / "args");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path root;
    std::string savedPath;
};

TEST_F(OpenDocument, RefusesWhatIsNotAnExistingRegularFile) {
    EXPECT_FALSE(openDocument((root / "missing.pdf").string()));
    EXPECT_FALSE(openDocument(root.string()));
    EXPECT_FALSE(openDocument(""));
    // The args file is absent, so no launcher ran for any of the refused inputs.
    EXPECT_FALSE(fs::exists(root / "args"));
}

TEST_F(OpenDocument, HandsAnOddNameOverAsOneArgument) {
    const fs::path document = root / "a b;$(touch pwned) 'q'.pdf";
    std::ofstream(document) << "%PDF";
    ASSERT_TRUE(openDocument(document.string()));
    // "1" first means exactly one argument arrived, so the spaces, semicolon, quotes and $(...) in
    // the name reached the script unsplit and unexpanded.
    EXPECT_EQ(recordedArgs(), "1\n" + document.string() + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(OpenDocument, NoLauncherIsAFailure) {
    const fs::path document = root / "manual.pdf";
    std::ofstream(document) << "%PDF";
    // With the script removed, PATH holds no xdg-open, and openDocument must report failure.
    fs::remove(root / "bin" / "xdg-open");
    EXPECT_FALSE(openDocument(document.string()));
}
