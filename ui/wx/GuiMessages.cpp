// The message queue, the reports of messages and the transaction log.

#include <algorithm>
#include <map>

#include "platform/Clock.h"
#include "ui/wx/Gui.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/widgets/WindowUtilities.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

// The exception's code is stored as the message severity; nothing is shown until flushMessages.
void _Gui::queueMessage(const Exception& error, int adapter) {
    std::lock_guard<std::recursive_mutex> lock(messageMutex);
    messageQueue.push_back(QueuedMessage{error.message, error.code, adapter});
}

// Bypasses the queue and reports at once as a one-adapter group, never quiet.
void _Gui::reportMessage(const Exception& error, int adapter) {
    reportMessageGroup(error.message, MessageGroup{error.code, {adapter}}, false);
}

void _Gui::flushMessages(bool quiet) {
    // A worker queuing right now holds the lock for a moment only: leave the
    // messages for the next drain rather than make the main thread wait.
    std::unique_lock<std::recursive_mutex> lock(messageMutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    if (flushInProgress) return;
    FlagReset reset(flushInProgress);

    // Messages queued by the boxes' nested event loops land behind these N and
    // wait for the next drain.
    const std::size_t n = messageQueue.size();
    std::map<std::string, MessageGroup> groups;
    for (std::size_t k = 0; k < n; ++k) {
        const QueuedMessage& message = messageQueue[k];
        // Messages with equal text merge into one group, so the same text from adapters 0 and 2
        // becomes one "Adapters 1,3: " line; the group keeps the severity of the last message, and
        // std::map orders the groups by text.
        MessageGroup& group = groups[message.text];
        group.severity = message.severity;
        group.adapters.push_back(message.adapter);
    }

    // Pending removals are completed before any error box opens.
    drainRemovedAdapters();
    try {
        for (const auto& [text, group] : groups) reportMessageGroup(text, group, quiet);
    } catch (...) {
        // The first n messages are dropped even when a report throws, so a failing message is not
        // repeated; the exception is then rethrown.
        messageQueue.erase(messageQueue.begin(), messageQueue.begin() + static_cast<std::ptrdiff_t>(n));
        throw;
    }
    messageQueue.erase(messageQueue.begin(), messageQueue.begin() + static_cast<std::ptrdiff_t>(n));
}

void _Gui::reportMessageGroup(const std::string& text, const MessageGroup& group, bool quiet) {
    // first is -1 for no adapters or a leading -1; such lines get no prefix and never raise a box.
    const int first = group.adapters.empty() ? -1 : group.adapters.front();
    const std::string line = first != -1 ? adapterPrefix(group.adapters) + text : text;
    log(line, group.severity);
    if (!quiet && first != -1 && group.severity == SEVERITY_ERROR) showErrorBox(dialogParent, "%s", line);
}

// Sorted and counted from one, so {2,0} gives "Adapters 1,3: "; it is empty when the first entry,
// taken before sorting, is negative.
std::string _Gui::adapterPrefix(const std::vector<int>& adapters) {
    if (adapters.empty() || adapters.front() < 0) return std::string();
    std::vector<int> sorted = adapters;
    std::sort(sorted.begin(), sorted.end());
    std::string prefix = sorted.size() > 1 ? "Adapters " : "Adapter ";
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        if (k > 0) prefix += ",";
        prefix += std::to_string(sorted[k] + 1);
    }
    return prefix + ": ";
}

// Only adapter-tied errors raise a box; others are just logged.
void _Gui::showError(const std::string& text, int adapter) {
    const std::string line =
        (adapter >= 0 ? "Adapter " + std::to_string(adapter + 1) + ": " : std::string()) + text + ".";
    log(line, SEVERITY_ERROR);
    if (adapter >= 0) showErrorBox(frameWindow(), "%s", line);
}

void _Gui::log(const std::string& text, int severity) {
    TransactionLogEntry entry;
    // The entry index is its position in the log, so it starts again at 0 after clearLog.
    entry.index = static_cast<std::int32_t>(transactionLog.size());
    entry.time = platform::localTimeNow();
    entry.text = text;
    entry.severity = severity;
    transactionLog.push_back(entry);
    frameAppendLogRow(transactionLog.back());
}

void _Gui::clearLog() {
    transactionLog.clear();
    frameCommandFlags(COMMAND_FLAG_LOG, false, true);
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
