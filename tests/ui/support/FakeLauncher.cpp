/*
 * Replaces the desktop launcher for the duration of a FakeLauncher. The constructor writes an
 * xdg-open script into a per-process temporary folder and puts that folder first in PATH. The
 * destructor restores the old PATH and deletes the folder. opened() polls the record the script
 * appends to.
 */
#include "tests/ui/support/FakeLauncher.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace orvanta::kestrane::gui::tests {

FakeLauncher::FakeLauncher()
    : folder(std::filesystem::temp_directory_path() / ("kestrane-launcher-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path script = folder / "xdg-open";
    {
        std::ofstream out(script);
        // The script appends its first argument, one line each, to the file "opened" in the same
        // folder.
        out << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (folder / "opened").string() << "'\n";
    }
    // owner_all makes the script executable.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    // With no PATH set, the new PATH is just the folder followed by a colon.
    oldPath = path ? path : "";
    ::setenv("PATH", (folder.string() + ":" + oldPath).c_str(), 1);
}

FakeLauncher::~FakeLauncher() {
    ::setenv("PATH", oldPath.c_str(), 1);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder, ignored);
}

std::vector<std::string> FakeLauncher::opened(std::size_t expected) const {
    const std::filesystem::path record = folder / "opened";
    std::vector<std::string> paths;
    // The whole record is reread each round, up to 200 rounds of 10 ms. Whatever was read last is
    // returned, even if it has fewer than expected lines.
    for (int k = 0; k < 200; ++k) {
        paths.clear();
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);) paths.push_back(line);
        if (paths.size() >= expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return paths;
}

}  // namespace orvanta::kestrane::gui::tests
