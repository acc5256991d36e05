#pragma once

// The files of our part library, read straight from the source tree so that a
// test names the file that is wrong, not its copy next to the executable.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace orvanta::kestrane::gui::tests {

inline std::string partsSourceDirectory() { return KESTRANE_PARTS_SOURCE_DIR; }

// Every *.xml file of the library, sorted by name.
inline std::vector<std::string> partFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(partsSourceDirectory())) {
        if (entry.is_regular_file() && entry.path().extension() == ".xml") {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace orvanta::kestrane::gui::tests
