#include "ui/UserInterface.h"

#include <climits>
#include <cstddef>
#include <map>
#include <utility>

namespace orvanta::kestrane::gui::ui::_ {

namespace {

using data::_::isBeginMarker;
using data::_::isEndMarker;
using data::_::isResultMarker;

// Position of the nearest begin marker at or before `from`, -1 when none.
std::ptrdiff_t findBeginBackwards(const std::vector<int>& list, std::ptrdiff_t from) {
    for (std::ptrdiff_t k = from; k >= 0; --k) {
        if (isBeginMarker(list[static_cast<std::size_t>(k)])) return k;
    }
    return -1;
}

// Clears the re-entry guard on every way out of a poll, an exception included.
class GuardReset {
public:
    explicit GuardReset(bool& flag) : flag(flag) {}
    ~GuardReset() { flag = false; }

private:
    bool& flag;
};

}  // namespace

// The adapter that lags most among those with an event in this poll.
struct _UserInterface::Aggregate {
    int state = PROGRAM_STATE_RESULT;
    int total = 0;
    int done = INT_MAX;
};

_UserInterface::_UserInterface() = default;
_UserInterface::~_UserInterface() = default;

namespace {

std::map<std::string, _UserInterface::Maker>& makers() {
    static std::map<std::string, _UserInterface::Maker> registered;
    return registered;
}

}  // namespace

std::unique_ptr<_UserInterface> _UserInterface::create(const std::string& kind) {
    const auto found = makers().find(kind);
    if (found == makers().end() || !found->second) return nullptr;
    return found->second();
}

void _UserInterface::registerKind(const std::string& kind, Maker maker) { makers()[kind] = std::move(maker); }

bool _UserInterface::confirmQuit() { return true; }
bool _UserInterface::confirmAbort() { return true; }
void _UserInterface::quit() {}
void _UserInterface::cancelOperations() {}
void _UserInterface::showError(const std::string&, int) {}
void _UserInterface::queueMessage(const Exception&, int) {}
void _UserInterface::reportMessage(const Exception&, int) {}
void _UserInterface::onAdapterConnected(const DeviceInfo&, int, bool) {}
void _UserInterface::onAdapterRemoved(const DeviceInfo*, int) {}
void _UserInterface::onPartSelected(const std::string&, const std::string&) {}
void _UserInterface::onPartCleared() {}
void _UserInterface::onBitorderChanged(DataBitorder, int) {}
void _UserInterface::onBitrateChanged(int, int, int) {}
void _UserInterface::onSlaveAddressChanged(unsigned short, int) {}
void _UserInterface::onTargetAddressChanged(unsigned short) {}
void _UserInterface::onBusModeChanged(DataDeviceMode, int) {}
void _UserInterface::onOutputEnableChanged(bool, int) {}
void _UserInterface::onSpiModeChanged(DataSpiMode, int) {}
void _UserInterface::onSsPolarityChanged(bool, int) {}
void _UserInterface::onTargetPowerChanged(unsigned char, int) {}
void _UserInterface::onTenBitAddressChanged(bool, int) {}
void _UserInterface::onCombinedFormatChanged(bool, int) {}
void _UserInterface::onNoStopChanged(bool, int) {}
void _UserInterface::onPullupsChanged(bool, int) {}

void _UserInterface::pollProgress() {
    std::lock_guard<std::recursive_mutex> lock(pollMutex);
    // A notification handler that runs a nested event loop may poll again on
    // this thread: that call must not decode anything.
    if (pollInProgress) return;
    pollInProgress = true;
    GuardReset reset(pollInProgress);

    ProgressLists lists;
    sigGetProgress(&lists);
    const std::size_t n = lists.size();
    if (progressCursors.size() < n) progressCursors.resize(n, 0);

    Aggregate aggregate;
    int lastTotal = 0;
    for (std::size_t a = 0; a < n; ++a) decodeList(static_cast<int>(a), lists[a], aggregate, lastTotal);

    bool allDone = true;
    for (bool done : adapterDone) allDone = allDone && done;
    if (allDone) {
        progressCursors.clear();
        sigOperationsComplete(results, lastTotal);
    } else if (aggregate.done >= 0 && aggregate.total > 0) {
        sigOperationProgress(-1, static_cast<DataProgramState>(aggregate.state), aggregate.total, aggregate.done);
    }
}

// At most one notification per adapter and poll: the cursor moves past at
// most one marker, plus the progress values the worker has left behind.
void _UserInterface::decodeList(int adapter, const std::vector<int>& list, Aggregate& aggregate, int& lastTotal) {
    int& cursor = progressCursors[static_cast<std::size_t>(adapter)];
    const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(list.size());
    for (;;) {
        const std::ptrdiff_t j = cursor;
        if (j < 0 || j >= size) return;
        const int code = list[static_cast<std::size_t>(j)];
        const bool last = j + 1 == size;

        if (isBeginMarker(code)) {
            if (last) return;  // its total has not arrived yet
            cursor += 2;
            const int total = list[static_cast<std::size_t>(j + 1)];
            if (code <= aggregate.state) aggregate = Aggregate{code, total, 0};
            sigOperationBegin(adapter, static_cast<DataProgramState>(code), total);
            return;
        }

        if (isEndMarker(code)) {
            if (last) return;  // its status has not arrived yet
            cursor += 2;
            const int status = list[static_cast<std::size_t>(j + 1)];
            const std::ptrdiff_t k = findBeginBackwards(list, j - 2);
            const int total = k >= 0 ? list[static_cast<std::size_t>(k + 1)] : 0;
            const int done = (k >= 0 && k == j - 3) ? list[static_cast<std::size_t>(j - 1)] : 0;
            lastTotal = total;
            if (code <= aggregate.state) aggregate = Aggregate{code, total, status};
            // What the worker queued during the phase is told before its end.
            flushMessages(true);
            sigOperationEnd(adapter, static_cast<DataProgramState>(code), done, total,
                            static_cast<DataFlashStatus>(status));
            return;
        }

        if (isResultMarker(code)) {
            cursor += 1;
            if (j >= 2) {
                const StatePair key(list[static_cast<std::size_t>(j - 2)], list[static_cast<std::size_t>(j - 1)]);
                results[key].push_back(adapter);
            }
            const std::ptrdiff_t k = findBeginBackwards(list, j - 4);
            if (k >= 0) lastTotal = list[static_cast<std::size_t>(k + 1)];
            if (static_cast<std::size_t>(adapter) < adapterDone.size())
                adapterDone[static_cast<std::size_t>(adapter)] = true;
            return;
        }

        // A progress value.
        if (!last) {
            cursor += 1;  // the worker has moved on past this slot
            continue;
        }
        if (j < 2 || !isBeginMarker(list[static_cast<std::size_t>(j - 2)]))
            return;  // not a slot after a begin marker and its total
        const int state = list[static_cast<std::size_t>(j - 2)];
        const int total = list[static_cast<std::size_t>(j - 1)];
        const int done = code;
        if (state < aggregate.state) {
            aggregate = Aggregate{state, total, done};
        } else if (state == aggregate.state && done < aggregate.done) {
            aggregate.done = done;
            aggregate.total = total;
        }
        sigOperationProgress(adapter, static_cast<DataProgramState>(state), total, done);
        return;
    }
}

}  // namespace orvanta::kestrane::gui::ui::_
