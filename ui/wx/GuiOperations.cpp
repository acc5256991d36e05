// Starting the operations on the memory part, and showing their course and
// their outcome.

#include <algorithm>
#include <cstdint>

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "ui/wx/Gui.h"
#include "ui/wx/widgets/AdapterPanel.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

// Both plain success and read success count as success.
bool isSuccess(int status) { return status == FLASH_STATUS_SUCCESS || status == FLASH_STATUS_READ_SUCCESS; }

// "1 byte", "0 bytes", "2 bytes".
std::string bytes(int count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// done x 100 / total, rounded down, in 64 bits so no count overflows; 100 for
// an empty total.
long long percent(int done, int total) { return total == 0 ? 100 : static_cast<long long>(done) * 100 / total; }

}  // namespace

// The begin and end states of a phase share one name; any other state gives an empty string.
std::string _Gui::operationName(int state) {
    switch (state) {
    case PROGRAM_STATE_READ_BEGIN:
    case PROGRAM_STATE_READ_END: return "Read";
    case PROGRAM_STATE_ERASE_BEGIN:
    case PROGRAM_STATE_ERASE_END: return "Erase";
    case PROGRAM_STATE_WRITE_BEGIN:
    case PROGRAM_STATE_WRITE_END: return "Write";
    case PROGRAM_STATE_VERIFY_BEGIN:
    case PROGRAM_STATE_VERIFY_END: return "Verify";
    default: return std::string();
    }
}

// Also receives negative done values from onOperationProgress, which stand for a status there.
std::string _Gui::statusName(int status) {
    switch (status) {
    case FLASH_STATUS_SOME_FAILED: return "some operations failed";
    case FLASH_STATUS_READ_SUCCESS:
    case FLASH_STATUS_SUCCESS: return "succeeded";
    case FLASH_STATUS_VERIFY_FAILED:
    case FLASH_STATUS_FAILED: return "failed";
    case FLASH_STATUS_ABORTED: return "aborted";
    default: return std::string();
    }
}

// Collects present adapters whose select box is ticked, in ascending index order.
void _Gui::getSelectedAdapters(std::vector<int>& adapters) {
    adapters.clear();
    for (std::size_t k = 0; k < adapterIds.size(); ++k) {
        const int i = static_cast<int>(k);
        if (!adapterPresent(i)) continue;
        const _AdapterPanel* panel = frameFindAdapterPanel(i);
        if (panel && panel->selectCheckBox && panel->selectCheckBox->GetValue()) adapters.push_back(i);
    }
}

void _Gui::prepareProgressTracking(const std::vector<int>& adapters) {
    const int highest = adapters.empty() ? -1 : *std::max_element(adapters.begin(), adapters.end());
    // Slots not listed start as done; for example, {1,3} gives true,false,true,false, and an empty
    // list gives no slots.
    adapterDone.assign(static_cast<std::size_t>(highest + 1), true);
    for (int adapter : adapters)
        if (adapter >= 0) adapterDone[static_cast<std::size_t>(adapter)] = false;
    results.clear();
}

void _Gui::beginProgram(const std::vector<int>& adapters, unsigned int start, unsigned int length, bool noErase,
                        bool verify) {
    const bool erase = !noErase;
    std::string line = adapterPrefix(adapters) + "Program Target begin";
    // With noErase false and verify true, the line reads "Program Target begin, with Erase and
    // Verify."
    if (erase || verify) {
        line += ", with ";
        if (erase) line += "Erase";
        if (erase && verify) line += " and ";
        if (verify) line += "Verify";
    }
    log(line + ".", SEVERITY_NONE);
    // The line is logged before the confirmation, so a declined erase still has its begin line and
    // leaves the progress display as it was.
    if (erase && !confirmEraseRange(start, length)) return;
    frameResetProgressDisplay();
    sigProgram(adapters, start, noErase, verify);
}

void _Gui::beginErase(unsigned int start, unsigned int end, const std::vector<int>& adapters) {
    log(adapterPrefix(adapters) + "Erase begin.", SEVERITY_NONE);
    if (!confirmEraseRange(start, end)) return;
    frameResetProgressDisplay();
    sigErase(start, end, adapters);
}

void _Gui::beginRead(std::string* destination, int adapter) {
    log(adapterPrefix({adapter}) + "Read begin.", SEVERITY_NONE);
    frameResetProgressDisplay();
    sigRead(destination, adapter);
}

void _Gui::beginVerify(const std::vector<int>& adapters) {
    log(adapterPrefix(adapters) + "Verify begin.", SEVERITY_NONE);
    frameResetProgressDisplay();
    sigVerify(adapters);
}

bool _Gui::confirmEraseRange(unsigned int first, unsigned int second) {
    // Without partial sectors, the range is accepted without asking.
    if (!sigHasPartialSectors(static_cast<int>(first), static_cast<int>(second))) return true;
    int answer = wxID_NO;
    {
        // The progress timer still fires in the box's event loop; polling
        // resumes on every way out.
        pollingSuspended = true;
        struct PollingPause {
            bool& suspended;
            ~PollingPause() { suspended = false; }
        } pause{pollingSuspended};
        wxMessageDialog box(frameWindow(),
                            _("Requested erase range contains partial sectors.\nExpand range to sector boundary "
                              "and continue?\n\nWarning: extra data may be erased."),
                            _("Flash"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
        centreOnPointerDisplay(&box);
        answer = box.ShowModal();
    }
    if (answer == wxID_YES) {
        log("Erase range expanded to next sector boundary.", SEVERITY_WARNING);
        return true;
    }
    // A refusal ends the operation in the frame, and the caller starts nothing.
    log("Erase operation aborted by user.", SEVERITY_WARNING);
    frameOperationFinished();
    return false;
}

void _Gui::onOperationBegin(int adapter, DataProgramState state, int total) {
    // Reports for adapters that are no longer present are ignored; otherwise the gauge range is
    // set and shown at zero.
    if (!adapterPresent(adapter)) return;
    frameSetGaugeRange(adapter, state, total);
    onOperationProgress(adapter, state, total, 0);
}

void _Gui::onOperationProgress(int adapter, DataProgramState state, int total, int done) {
    if (adapter == -1) frameSetGaugeRange(-1, state, total);
    // A negative done is a status code: the gauge fills to total and shows the status name instead
    // of the phase.
    const int value = done < 0 ? total : done;
    const std::string text = done < 0 ? statusName(done) : operationName(state);
    frameSetGaugeProgress(value, adapter, &text, wxNullColour);
    // Adapter -1 is the overall gauge; for example, Write with 512 of 2048 done sets the status
    // text to "Write 512 bytes of 2048 (25%)."
    if (adapter == -1) {
        std::string status = operationName(state);
        if (done >= 0)
            status += " " + bytes(done) + " of " + std::to_string(total) + " (" + std::to_string(percent(done, total)) +
                      "%).";
        frameStatusText(wxString::FromUTF8(status));
    }
}

void _Gui::onOperationEnd(int adapter, DataProgramState state, int done, int total, DataFlashStatus status) {
    const std::string word = operationName(state) + " " + statusName(status);
    const std::string line =
        (adapter >= 0 ? "Adapter " + std::to_string(adapter + 1) + ": " : std::string()) + word + ".";
    log(line, isSuccess(status) ? SEVERITY_NONE : SEVERITY_ERROR);
    if (status == FLASH_STATUS_READ_SUCCESS) frameShowReadData();
    // Updates the adapter's gauge and the overall gauge, then overwrites the gauge text with the
    // outcome, coloured only on failure.
    onOperationProgress(adapter, state, total, done);
    onOperationProgress(-1, state, total, done);
    frameSetGaugeProgress(-1, adapter, &word, isSuccess(status) ? wxNullColour : RESULT_COLOUR);
    showResultStatus(state, done, total, status);
}

void _Gui::showResultStatus(int state, int done, int total, int status) {
    std::string text = operationName(state) + " " + bytes(done) + " ";
    // The count and percent appear only when the work stopped short: 100 of 400 gives "Read 100
    // bytes of 400 (25%) failed."
    if (total > 0 && done < total)
        text += "of " + std::to_string(total) + " (" + std::to_string(percent(done, total)) + "%) ";
    text += statusName(status) + ".";
    frameStatusText(wxString::FromUTF8(text));
}

void _Gui::onOperationsComplete(const StateResultMap& outcome, int total) {
    frameOperationFinished();
    log("Operation Complete.", SEVERITY_NONE);
    bool anySuccess = false;
    bool anyFailure = false;
    int overall = FLASH_STATUS_SUCCESS;
    int highest = -99;
    for (const auto& [pair, adapters] : outcome) {
        const bool success = isSuccess(pair.status);
        log("Summary: " + adapterPrefix(adapters) + (success ? std::string() : operationName(pair.state) + " ") +
                statusName(pair.status) + ".",
            SEVERITY_NONE);
        if (success) {
            anySuccess = true;
        } else {
            anyFailure = true;
            // Once FAILED is chosen it stays; a mix of successes and failures gives SOME_FAILED
            // instead.
            if (overall != FLASH_STATUS_FAILED) overall = pair.status;
        }
        highest = std::max(highest, static_cast<int>(pair.state));
    }
    if (anySuccess && anyFailure) overall = FLASH_STATUS_SOME_FAILED;
    // The highest state number and the full total are reported, whatever each adapter reached.
    showResultStatus(highest, total, total, overall);

    for (const auto& [pair, adapters] : outcome) {
        if (isSuccess(pair.status)) continue;
        std::string text = adapterPrefix(adapters) + operationName(pair.state) + " " + statusName(pair.status) + ".";
        // One box per failing group; plain failures add a pointer to the log.
        if (pair.status == FLASH_STATUS_FAILED) text += "\n\nCheck transaction log for more details.";
        showErrorBox(dialogParent, "%s", text);
    }
}

void _Gui::pollProgress() {
    // Skipped while the erase question is open.
    if (pollingSuspended) return;
    _UserInterface::pollProgress();
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
