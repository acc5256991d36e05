// The part library as written: well-formed files whose field elements the
// reader actually takes. The reader ignores unknown element names and every
// repeat of a field, so a misspelt or doubled field would silently leave the
// template's value in a part; these tests catch that before a bench does.

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tests/parts/PartFiles.h"

using namespace orvanta::kestrane::gui::tests;

namespace {

// The field names the part reader takes; any other child of a default or device element is
// reported as unknown. The set is built once, on the first call.
const std::set<std::string>& fieldNames() {
    static const std::set<std::string> names = {"deviceName",
                                                "manufacturerName",
                                                "deviceDescription",
                                                "capacity",
                                                "baseDeviceAddress",
                                                "addressWidth",
                                                "pageShift",
                                                "writeSize",
                                                "eraseSize",
                                                "writeStatusRegisterTime",
                                                "writeTime",
                                                "eraseTime",
                                                "eraseAllTime",
                                                "maxBitrate",
                                                "writeEnableInstruction",
                                                "writeDisableInstruction",
                                                "readStatusRegisterInstruction",
                                                "writeStatusRegisterInstruction",
                                                "writeStatusRegisterEnableInstruction",
                                                "readInstruction",
                                                "writeInstruction",
                                                "writeBufferInstruction",
                                                "eraseInstruction",
                                                "eraseAllInstruction",
                                                "readDeviceIdInstruction",
                                                "deviceBusyBit",
                                                "blockProtectBits",
                                                "readDummyBytes",
                                                "deviceConnectedBits",
                                                "deviceConnectedMask",
                                                "writeEnableBits",
                                                "hasEraseAll",
                                                "busyBitPolarity",
                                                "eraseBeforeWrite",
                                                "deviceAlgorithm",
                                                "expectedDeviceId"};
    return names;
}

// What is wrong with one default or device element, as readable lines.
std::string problemsOf(const tinyxml2::XMLElement* element) {
    // Each field is checked for an unknown name, a repeat and a value that is not its first child;
    // a field with no children passes the value check because first is null.
    std::string problems;
    std::set<std::string> seen;
    for (auto* field = element->FirstChildElement(); field; field = field->NextSiblingElement()) {
        const std::string name = field->Name();
        if (fieldNames().count(name) == 0) {
            problems += "  unknown field <" + name + ">\n";
        } else if (!seen.insert(name).second) {
            problems += "  <" + name + "> given twice (only the first counts)\n";
        }
        // The value is the first child node when that is text; a comment or
        // an element first would make it empty.
        const tinyxml2::XMLNode* first = field->FirstChild();
        if (first && !first->ToText()) {
            problems += "  <" + name + "> does not start with its value\n";
        }
    }
    return problems;
}

struct LoadedFile {
    // Entities are processed and whitespace is collapsed on load, so the padding around a value is
    // not read as part of its text.
    tinyxml2::XMLDocument document{true, tinyxml2::COLLAPSE_WHITESPACE};
    // Stays null until load finds the root <devices> element.
    const tinyxml2::XMLElement* devices = nullptr;
};

// A failed ASSERT here returns only from load, so each caller checks file.devices for null and
// skips that file.
void load(const std::string& path, LoadedFile& file) {
    ASSERT_EQ(file.document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS)
        << fileName(path) << ": " << file.document.ErrorStr();
    file.devices = file.document.FirstChildElement("devices");
    ASSERT_NE(file.devices, nullptr) << fileName(path) << " has no <devices>";
}

}  // namespace

TEST(PartFileFormat, TheLibraryHasFilesOfEveryFamily) {
    std::set<std::string> names;
    for (const auto& path : partFiles()) names.insert(fileName(path));
    // The three family files must each be present by name, and the library must hold at least six
    // files overall.
    for (const char* expected : {"i2c-eeprom-24.xml", "spi-eeprom-25.xml", "page-buffered-flash.xml"}) {
        EXPECT_EQ(names.count(expected), 1u) << expected;
    }
    EXPECT_GE(partFiles().size(), 6u);
}

TEST(PartFileFormat, EveryFieldElementIsKnownGivenOnceAndStartsWithItsValue) {
    for (const auto& path : partFiles()) {
        SCOPED_TRACE(fileName(path));
        LoadedFile file;
        load(path, file);
        // A file that failed to load was already reported by load; skip it.
        if (!file.devices) continue;
        // Exactly one <default>: a non-null first proves there is at least one, and first equal to
        // last proves there is no second.
        EXPECT_NE(file.devices->FirstChildElement("default"), nullptr);
        EXPECT_EQ(file.devices->FirstChildElement("default"), file.devices->LastChildElement("default"))
            << "only the first <default> counts";
        for (auto* element = file.devices->FirstChildElement(); element; element = element->NextSiblingElement()) {
            const std::string kind = element->Name();
            // ASSERT ends the test at the first element that is neither <default> nor <device>.
            ASSERT_TRUE(kind == "default" || kind == "device") << "stray <" << kind << ">";
            const char* name = nullptr;
            // The part's name, when it has one, labels the failure message.
            if (auto* n = element->FirstChildElement("deviceName")) name = n->GetText();
            EXPECT_EQ(problemsOf(element), "") << "in <" << kind << "> " << (name ? name : "");
        }
    }
}

TEST(PartFileFormat, EveryPartHasItsOwnNameUniqueAcrossTheLibrary) {
    std::map<std::string, std::string> fileOfName;
    int parts = 0;
    for (const auto& path : partFiles()) {
        SCOPED_TRACE(fileName(path));
        LoadedFile file;
        load(path, file);
        if (!file.devices) continue;
        if (auto* defaults = file.devices->FirstChildElement("default")) {
            EXPECT_EQ(defaults->FirstChildElement("deviceName"), nullptr)
                << "a default name would be shared by every part of the file";
        }
        for (auto* device = file.devices->FirstChildElement("device"); device;
             device = device->NextSiblingElement("device")) {
            ++parts;
            auto* nameElement = device->FirstChildElement("deviceName");
            // parts counts devices across every file, so the number names the unnamed part
            // library-wide; ASSERT stops at the first one.
            ASSERT_NE(nameElement, nullptr) << "part " << parts << " has no name";
            const char* text = nameElement->GetText();
            // GetText gives null for an empty element; this is mapped to "" so the empty-name
            // check reports it.
            const std::string name = text ? text : "";
            EXPECT_FALSE(name.empty()) << "part " << parts << " has an empty name";
            // emplace keeps the first file seen for a name, so a duplicate reports where the name
            // was first defined.
            auto [at, inserted] = fileOfName.emplace(name, fileName(path));
            EXPECT_TRUE(inserted) << name << " is also defined in " << at->second;
        }
    }
    // More than 50 parts in all, so an empty or cut-down library fails.
    EXPECT_GT(parts, 50);
}
