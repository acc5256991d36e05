#include "model/device/AdapterFamilies.h"

#include <cctype>

#include "model/device/TamselDevice.h"
#include "model/device/TamselLibrary.h"
#include "model/device/VelkinDevice.h"
#include "model/device/VelkinLibrary.h"

namespace orvanta::kestrane::gui::model::device::_ {

namespace {

bool equalIgnoringCase(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool beginsWith(const std::string& text, const std::string& word)
{
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (!equalIgnoringCase(text[i], word[i]))
            return false;
    return true;
}

bool isWord(const std::string& text, const std::string& word)
{
    return text.size() == word.size() && beginsWith(text, word);
}

}  // namespace

std::unique_ptr<_Device> createDevice(const std::string& typeName)
{
    if (beginsWith(typeName, "velkin"))
        return std::make_unique<_VelkinDevice>();
    if (beginsWith(typeName, "tamsel"))
        return std::make_unique<_TamselDevice>();
    return nullptr;
}

unsigned short requiredLibraryVersionOf(const std::string& family)
{
    if (isWord(family, "velkin"))
        return VK_REQUIRED_LIBRARY_VERSION;
    if (isWord(family, "tamsel"))
        return TQ_REQUIRED_LIBRARY_VERSION;
    return 0;
}

unsigned short libraryVersionOf(const std::string& family)
{
    if (isWord(family, "velkin"))
        return _VelkinDevice::libraryVersion();
    if (isWord(family, "tamsel"))
        return _TamselDevice::libraryVersion();
    return 0;
}

}  // namespace orvanta::kestrane::gui::model::device::_
