/*
 * Holds the table of the two adapter families and finds a family by text, comparing without regard
 * to case: either the family word begins the text, or the word is the whole text. Three wrappers
 * use these lookups. createDevice builds a closed adapter through the matched family's factory,
 * and the two version queries answer 0 when no family matches. The table order is also the search
 * order, so when several words could begin a text, the first family in the table wins.
 */
#include "model/device/AdapterFamilies.h"

#include <cctype>

#include "model/device/TamselDevice.h"
#include "model/device/TamselLibrary.h"
#include "model/device/VelkinDevice.h"
#include "model/device/VelkinLibrary.h"

namespace orvanta::kestrane::gui::model::device::_ {

namespace {

template <typename Family>
std::unique_ptr<_Device> make() {
    return std::make_unique<Family>();
}

bool equalIgnoringCase(char a, char b) {
    // The cast to unsigned char keeps std::tolower defined for chars with the high bit set, which
    // would otherwise be negative.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool beginsWith(const std::string& text, const std::string& word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (!equalIgnoringCase(text[i], word[i])) return false;
    return true;
}

}  // namespace

const AdapterFamily ADAPTER_FAMILIES[2] = {
    {"velkin", VK_REQUIRED_LIBRARY_VERSION, _VelkinDevice::libraryVersion, _VelkinDevice::findAdapters,
     _VelkinDevice::probeAdapter, make<_VelkinDevice>},
    {"tamsel", TQ_REQUIRED_LIBRARY_VERSION, _TamselDevice::libraryVersion, _TamselDevice::findAdapters,
     _TamselDevice::probeAdapter, make<_TamselDevice>},
};

const AdapterFamily* familyOfType(const std::string& typeName) {
    for (const AdapterFamily& family : ADAPTER_FAMILIES)
        if (beginsWith(typeName, family.word)) return &family;
    return nullptr;
}

const AdapterFamily* familyNamed(const std::string& name) {
    for (const AdapterFamily& family : ADAPTER_FAMILIES)
        if (name.size() == std::char_traits<char>::length(family.word) && beginsWith(name, family.word)) return &family;
    return nullptr;
}

std::unique_ptr<_Device> createDevice(const std::string& typeName) {
    const AdapterFamily* family = familyOfType(typeName);
    return family != nullptr ? family->create() : nullptr;
}

unsigned short requiredLibraryVersionOf(const std::string& name) {
    const AdapterFamily* family = familyNamed(name);
    return family != nullptr ? family->requiredLibraryVersion : 0;
}

unsigned short libraryVersionOf(const std::string& name) {
    const AdapterFamily* family = familyNamed(name);
    return family != nullptr ? family->libraryVersion() : 0;
}

}  // namespace orvanta::kestrane::gui::model::device::_
