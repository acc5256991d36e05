// The arrival and removal of adapters, and the settings each new one gets.

#include <exception>

#include <wx/intl.h>

#include "ui/wx/Gui.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/widgets/AdapterPanel.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

// True only when the index is inside adapterIds and its slot holds a nonzero id, so a slot zeroed
// by onAdapterRemoved reads as absent while the vector keeps its size; idsMutex is taken because
// removals can zero slots from another thread.
bool _Gui::adapterPresent(int index) const {
    std::lock_guard<std::mutex> lock(idsMutex);
    return index >= 0 && static_cast<std::size_t>(index) < adapterIds.size() &&
           adapterIds[static_cast<std::size_t>(index)] != 0;
}

void _Gui::onAdapterConnected(const DeviceInfo& info, int index, bool alreadyOpen) {
    // The device model calls this inside its opening of the adapter: an
    // exception from here would make it close an adapter whose panel is shown.
    try {
        // On a reopen only a warning is queued: the id slot, the panel and connectedAdapterCount
        // are left untouched, so the count does not grow for the same index.
        if (alreadyOpen) {
            queueMessage(Exception("Adapter already open; closing adapter first before re-opening.", SEVERITY_WARNING),
                         index);
        } else {
            {
                std::lock_guard<std::mutex> lock(idsMutex);
                // Grows the vector with zero slots so that skipped indices read as absent; for
                // example, a first connection at index 3 gives four slots, of which 0 to 2 hold
                // zero.
                if (adapterIds.size() < static_cast<std::size_t>(index) + 1)
                    adapterIds.resize(static_cast<std::size_t>(index) + 1, 0);
                adapterIds[static_cast<std::size_t>(index)] = static_cast<int>(info.uniqueId);
            }
            frameAddAdapterPanel(index, info);
            // completeAdapterRemoval lowers this count again and resets the display when it
            // reaches zero.
            ++connectedAdapterCount;
        }

        // Read back from the device model on both paths, so the panel shows the adapter's actual
        // target power; if no panel is found, the state is not shown.
        const bool power = sigGetTargetPower(index);
        if (_AdapterPanel* panel = frameFindAdapterPanel(index)) panel->setPowerState(power);

        frameStatusBarText(_("Connected."));
        // The index is shown counting from one: index 0 is logged as "at index 1".
        log("Connected to " + info.typeName + " at index " + std::to_string(index + 1) + " " + info.serialNumber +
                (info.highSpeed ? " (USB 2.0)" : " (USB 1.1)") + ".",
            SEVERITY_NONE);

        // Read after the log line, which may have changed other flags.
        const bool wasReady = frameCommandFlag(COMMAND_FLAG_ADAPTER_READY);
        const bool ready = applyTargetSettings(index);
        frameCommandFlags(COMMAND_FLAG_ADAPTERS, true, false);
        // Once any adapter was ready, a new adapter whose configuration fails does not clear the
        // flag.
        frameCommandFlags(COMMAND_FLAG_ADAPTER_READY, ready || wasReady, false);
        frameUpdateCommandStates();
        frameRefreshNow();
    } catch (const Exception& error) {
        // Errors are only queued here; they reach the log and any box at the next flushMessages.
        queueMessage(error, index);
    } catch (const std::exception& error) {
        queueMessage(Exception(error.what(), SEVERITY_ERROR), index);
    } catch (...) {
        queueMessage(Exception("Unknown error while showing the adapter", SEVERITY_ERROR), index);
    }
}

// Only records the removal; the panel, the count and the flags change later, when
// drainRemovedAdapters runs on the main thread.
void _Gui::onAdapterRemoved(const DeviceInfo* info, int index) {
    {
        // From this moment progress reports no longer touch the adapter.
        std::lock_guard<std::mutex> lock(idsMutex);
        // An out-of-range index is skipped, and the slot is zeroed rather than erased, so the
        // indices of the other adapters keep their places.
        if (index >= 0 && static_cast<std::size_t>(index) < adapterIds.size())
            adapterIds[static_cast<std::size_t>(index)] = 0;
    }
    auto removed = std::make_unique<RemovedAdapter>();
    // With a null info the record keeps the info that make_unique built, so the later log line has
    // empty type and serial.
    if (info) removed->info = *info;
    removed->index = index;
    std::lock_guard<std::recursive_mutex> lock(removedMutex);
    removedAdapters.push_back(std::move(removed));
}

void _Gui::drainRemovedAdapters() {
    // try_to_lock returns at once if another thread holds the queue; drainInProgress stops the
    // same thread from re-entering through the recursive mutex while completions run.
    std::unique_lock<std::recursive_mutex> lock(removedMutex, std::try_to_lock);
    if (!lock.owns_lock() || drainInProgress) return;
    FlagReset reset(drainInProgress);
    // Take the records first: a removal queued by what a completion runs
    // stays for the next drain, and none is completed twice.
    // The lock is not held while the records are completed: what those call
    // (the models) must never wait on a worker that is queuing a removal.
    std::vector<std::unique_ptr<RemovedAdapter>> taken;
    taken.swap(removedAdapters);
    lock.unlock();
    // Records are completed in the order they were queued, each with the index it was stored with.
    for (const std::unique_ptr<RemovedAdapter>& removed : taken) completeAdapterRemoval(removed.get(), removed->index);
}

void _Gui::completeAdapterRemoval(const RemovedAdapter* removed, int index) {
    frameRemoveAdapterPanel(index);
    // A null record only removes the panel and recomputes readiness; the count, bitrate and log
    // line are left alone.
    if (removed) {
        --connectedAdapterCount;
        // The count is clamped: a decrement from 0 to -1 is reset to 0 before the flags are
        // cleared.
        if (connectedAdapterCount <= 0) {
            connectedAdapterCount = 0;
            frameShowBitrate(0);
            frameCommandFlags(COMMAND_FLAG_ADAPTERS | COMMAND_FLAG_ADAPTER_READY, false, true);
            frameStatusBarText(_("Disconnected."));
        } else {
            showHighestBitrate();
        }
        log("Removed " + removed->info.typeName + " at index " + std::to_string(index + 1) + " " +
                removed->info.serialNumber + ".",
            SEVERITY_NONE);
    }
    // Readiness is only recomputed when sigGetRunningCount reports zero; it is true if any
    // present, model-connected adapter has a panel marked connected.
    if (sigGetRunningCount() == 0) {
        bool ready = false;
        for (std::size_t k = 0; k < adapterIds.size(); ++k) {
            const int i = static_cast<int>(k);
            if (!adapterPresent(i) || !sigIsAdapterConnected(i)) continue;
            const _AdapterPanel* panel = frameFindAdapterPanel(i);
            ready = ready || (panel && panel->connected);
        }
        frameCommandFlags(COMMAND_FLAG_ADAPTER_READY, ready, true);
    }
}

// Disconnects through the model and empties adapterIds, so adapterPresent is false for every
// index; it then drains the queued removals so their panels are completed.
void _Gui::removeAllAdapters() {
    sigDisconnectAllAdapters();
    {
        std::lock_guard<std::mutex> lock(idsMutex);
        adapterIds.clear();
    }
    drainRemovedAdapters();
}

void _Gui::setTargetPower(bool on, const std::vector<int>& adapters) {
    // An empty list does nothing, not even a log line.
    if (adapters.empty()) return;
    log(adapterPrefix(adapters) + "Target Power " + (on ? "ON" : "OFF") + ".", SEVERITY_NONE);
    for (int adapter : adapters) {
        // Caught per adapter, so one failure does not stop power being set on the others.
        try {
            sigSetTargetPower(on ? 1 : 0, adapter);
        } catch (const Exception&) {
            // The device model has reported it through its error signal.
        }
    }
    // Shows what was queued during the loop.
    flushMessages(false);
}

void _Gui::onTargetPowerChanged(unsigned char on, int adapter) {
    // Any nonzero byte counts as on.
    if (_AdapterPanel* panel = frameFindAdapterPanel(adapter)) panel->setPowerState(on != 0);
    resetProgressDisplay();
}

bool _Gui::applyTargetSettings(int adapter) {
    int rate = frameBitrateKHz();
    const int max = sigGetMaxBitrate();
    try {
        // When the frame refuses or throws, no bitrate is set and no target check is made.
        if (!frameConfigureAdapter(adapter)) return false;
    } catch (const Exception&) {
        return false;
    }
    // A frame rate of 0 becomes the part maximum when one is known, so 0 with a maximum of 400
    // sends 400; if both are 0, a 0 request is sent.
    if (rate == 0 && max > 0) rate = max;
    sigSetBitrate(rate, adapter);
    const _AdapterPanel* panel = frameFindAdapterPanel(adapter);
    // The target is checked only on adapters whose select box is ticked.
    if (panel && panel->selectCheckBox && panel->selectCheckBox->GetValue()) {
        try {
            sigCheckTarget(adapter);
        } catch (const Exception& error) {
            // An error from an adapter that vanished during the check is dropped rather than
            // queued.
            if (adapterPresent(adapter) && sigIsAdapterConnected(adapter)) queueMessage(error, adapter);
        }
    }
    // True even when the target check failed; only a failed configuration returns false.
    return true;
}

// Shows the largest panel rate among present, model-connected adapters, or 0 when there are none.
void _Gui::showHighestBitrate() {
    int highest = 0;
    for (std::size_t k = 0; k < adapterIds.size(); ++k) {
        const int i = static_cast<int>(k);
        if (!adapterPresent(i) || !sigIsAdapterConnected(i)) continue;
        if (const _AdapterPanel* panel = frameFindAdapterPanel(i)) highest = std::max(highest, panel->bitrateKhz);
    }
    frameShowBitrate(highest);
}

void _Gui::resetProgressDisplay() { frameResetProgressDisplay(); }

}  // namespace orvanta::kestrane::gui::ui::wx::_
