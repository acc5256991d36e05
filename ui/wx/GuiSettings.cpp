// Target settings kept in step between the models and the main frame: the
// selected part, bus mode, bit rate and slave address; and the single-adapter
// chooser of a read.

#include <cstdio>
#include <string>

#include <wx/intl.h>
#include <wx/window.h>

#include "ui/wx/Gui.h"
#include "ui/wx/dialogs/SingleSelect.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/widgets/AdapterPanel.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

constexpr long DIALOG_STYLE = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

// Freezes the frame's adapters window so that a round of panel changes
// repaints once; thawed on every way out.
class AdaptersFreeze {
public:
    explicit AdaptersFreeze(wxWindow* window) : window(window) {
        if (window) window->Freeze();
    }
    ~AdaptersFreeze() {
        if (window) window->Thaw();
    }
    AdaptersFreeze(const AdaptersFreeze&) = delete;
    AdaptersFreeze& operator=(const AdaptersFreeze&) = delete;

private:
    wxWindow* window;
};

}  // namespace

std::string _Gui::capacityText(long bytes) {
    static const char* const units[] = {"Byte", "Kilobyte", "Megabyte", "Gigabyte"};
    long n = bytes;
    std::size_t unit = 0;
    while (n > 1023 && unit + 1 < sizeof units / sizeof units[0]) {
        n >>= 10;
        ++unit;
    }
    return std::to_string(n) + " " + units[unit] + (n == 1 ? "" : "s");
}

void _Gui::onPartSelected(const std::string& name, const std::string& description) {
    log("Loaded " + description + "." + " Maximum bitrate " + std::to_string(sigGetMaxBitrate()) + " kHz.",
        SEVERITY_NONE);
    {
        AdaptersFreeze freeze(frameAdaptersWindow());
        selectedPartName = name;
        const char* maker = sigGetManufacturerName();
        const std::string target = std::string(maker ? maker : "") + " " + name;
        frameSetTargetInfo(wxString::FromUTF8(target), wxString::FromUTF8(capacityText(sigGetCapacity())));
        frameCommandFlags(COMMAND_FLAG_TARGET, true, false);
        frameCommandFlags(COMMAND_FLAG_ERASE_BEFORE_WRITE, sigRequiresEraseBeforeWrite(), false);
        frameShowBitrate(0);
        applyTargetSettingsToAll();
        frameShowSlaveAddress(sigGetTargetAddress());
        frameCommandFlags(COMMAND_FLAG_SLAVE_ADDRESS, sigGetTargetAddress() >= 0, false);
        frameUpdateCommandStates();
        frameResetProgressDisplay();
    }
    // Errors of the configuration are shown now.
    flushMessages(false);
}

void _Gui::onPartCleared() {
    frameCommandFlags(COMMAND_FLAG_TARGET | COMMAND_FLAG_SLAVE_ADDRESS, false, true);
    frameSetTargetInfo("No Target Selected", "N/A");
}

void _Gui::onBusModeChanged(DataDeviceMode mode, int) {
    // The list follows the last report, whichever adapter sent it.
    frameFillBitrateChoices(mode);
}

void _Gui::onBitrateChanged(int requestedKHz, int actualKHz, int adapter) {
    // A requested rate of 0 re-applies a stored rate and never warns.
    if (requestedKHz > 0 && requestedKHz != actualKHz)
        queueMessage(Exception("Requested bitrate (" + std::to_string(requestedKHz) + " kHz) " +
                                   "is not supported by the adapter. " + "Bitrate set to " + std::to_string(actualKHz) +
                                   " kHz.",
                               SEVERITY_WARNING),
                     adapter);
    frameShowAdapterBitrate(actualKHz, adapter);
}

void _Gui::onTargetAddressChanged(unsigned short address) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(address));
    log(std::string("Base I2C Slave Address changed to 0x") + hex + ".", SEVERITY_NONE);
    frameShowSlaveAddress(address);
}

void _Gui::setBitrate(int kHz) {
    const int max = sigGetMaxBitrate();
    if (max < kHz) {
        log("Target maximum bitrate is " + std::to_string(max) + " kHz." + " Lowering bitrate.", SEVERITY_WARNING);
        kHz = max;
    }
    // The rates the adapters answered: the frame's box may show a rate that
    // none of them took.
    int highestSet = 0;
    bool anyTook = false;
    {
        AdaptersFreeze freeze(frameAdaptersWindow());
        for (std::size_t k = 0; k < adapterIds.size(); ++k) {
            const int i = static_cast<int>(k);
            const _AdapterPanel* panel = frameFindAdapterPanel(i);
            if (!adapterPresent(i) || !panel || !panel->connected) continue;
            int actual = -1;
            try {
                actual = sigSetBitrate(kHz, i);
            } catch (const Exception& error) {
                queueMessage(error, i);
            }
            if (actual > 0) {
                anyTook = true;
                highestSet = std::max(highestSet, actual);
            }
        }
        showHighestBitrate();
    }
    if (anyTook)
        log("Bitrate has been set to " + std::to_string(highestSet) + " kHz.", SEVERITY_NONE);
    else
        log("Bitrate of " + std::to_string(kHz) + " kHz has not been set: no adapter took it.", SEVERITY_ERROR);
    // The warnings of unsupported rates are logged now.
    flushMessages(false);
}

bool _Gui::applyTargetSettingsToAll() {
    bool ready = false;
    for (std::size_t k = 0; k < adapterIds.size(); ++k) {
        const int i = static_cast<int>(k);
        if (adapterPresent(i)) ready = applyTargetSettings(i) || ready;  // every adapter, also after one succeeded
    }
    frameCommandFlags(COMMAND_FLAG_ADAPTER_READY, ready, false);
    showHighestBitrate();
    return ready;
}

void _Gui::clearPart() { sigClearPart(); }

void _Gui::showReady() { frameResetProgressDisplay(); }

int _Gui::chooseReadAdapter(const std::vector<int>& adapters) {
    _SingleSelect dialog(frameWindow(), _SingleSelect::ID_SINGLE_SELECT_DIALOG, _("Select an Adapter to Read"),
                         wxDefaultPosition, wxSize(400, 300), DIALOG_STYLE);
    dialog.gui = this;
    // Boxes raised while the chooser is open appear over it; the frame again
    // on every way out.
    struct ParentReset {
        _Gui& gui;
        ~ParentReset() { gui.dialogParent = gui.frameWindow(); }
    } parentReset{*this};
    dialogParent = &dialog;
    try {
        dialog.setAdapters(adapters);
    } catch (const Exception& error) {
        showErrorBox(frameWindow(), _("Critical error:\n\n%s."), error.message);
        return -1;
    }
    const int row = dialog.ShowModal();
    if (row < 0 || static_cast<std::size_t>(row) >= adapters.size()) return -1;
    return adapters[static_cast<std::size_t>(row)];
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
