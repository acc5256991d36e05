#pragma once

// Stands in for the desktop's document launcher (xdg-open) while it lives: a
// script first in PATH that only records the paths it was asked to open, so
// no test ever starts a viewer and the Help commands behave alike on every
// machine.

#include <filesystem>
#include <string>
#include <vector>

namespace orvanta::kestrane::gui::tests {

class FakeLauncher {
public:
    FakeLauncher();
    ~FakeLauncher();

    FakeLauncher(const FakeLauncher&) = delete;
    FakeLauncher& operator=(const FakeLauncher&) = delete;

    // The paths opened so far, in order; waits up to two seconds for
    // `expected` of them (the launches run apart from the test).
    std::vector<std::string> opened(std::size_t expected) const;

private:
    std::filesystem::path folder;
    std::string oldPath;
};

}  // namespace orvanta::kestrane::gui::tests
