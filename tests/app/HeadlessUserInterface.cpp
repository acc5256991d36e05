/*
 * Implements the windowless user interface used by the tests. Each override turns its notification
 * into one text line through record. record stamps the line with the local time and files it both
 * as a plain line and as a transaction log entry, all under one mutex, so worker threads and the
 * test thread can call in together. Quit and abort answers come from set fields.
 * onOperationsComplete also stores the summary and sets the flag that completed and lastSummary
 * read; prepareProgressTracking clears that flag before each operation.
 */
#include "HeadlessUserInterface.h"

#include <sstream>

namespace orvanta::kestrane::gui::tests {

namespace {

// Writes the values separated by single spaces, with none trailing: {3, -11, 100} gives "3 -11
// 100". Enums and bools arrive as numbers, so true prints as 1.
std::string join(std::initializer_list<long long> values) {
    std::ostringstream out;
    bool first = true;
    for (long long v : values) {
        if (!first) out << ' ';
        out << v;
        first = false;
    }
    return out.str();
}

}  // namespace

// Records the argument count first. If runBody is set, its result is returned; otherwise runResult
// is returned and the arguments are not looked at.
int HeadlessUserInterface::run(int argc, char** argv) {
    record("run " + std::to_string(argc));
    if (runBody) return runBody(argc, argv);
    return runResult;
}

bool HeadlessUserInterface::confirmQuit() {
    record("confirmQuit");
    return quitAnswer;
}

bool HeadlessUserInterface::confirmAbort() {
    record("confirmAbort");
    return abortAnswer;
}

// onQuit runs on the calling thread after the line is recorded, so a test can inspect the models
// at the moment of quitting.
void HeadlessUserInterface::quit() {
    record("quit");
    if (onQuit) onQuit();
}

// Besides recording the line, forwards to sigCancelOperations so that the models actually stop
// their operations.
void HeadlessUserInterface::cancelOperations() {
    record("cancelOperations");
    sigCancelOperations();
}

void HeadlessUserInterface::showError(const std::string& text, int adapter) {
    record("showError " + std::to_string(adapter) + " " + text);
}

// Line format "message <adapter> <code> <text>"; the adapter index is printed as given, negative
// values included. The leading word is what record uses to mark the entry as an error.
void HeadlessUserInterface::queueMessage(const Exception& error, int adapter) {
    record("message " + std::to_string(adapter) + " " + std::to_string(error.code) + " " + error.message);
}

void HeadlessUserInterface::reportMessage(const Exception& error, int adapter) {
    record("report " + std::to_string(adapter) + " " + std::to_string(error.code) + " " + error.message);
}

void HeadlessUserInterface::onAdapterConnected(const DeviceInfo& info, int index, bool alreadyOpen) {
    record("connected " + std::to_string(index) + " " + (alreadyOpen ? "again " : "") + info.typeName + " " +
           info.serialNumber);
}

// info may be null; the line then shows "(null)" where the serial number would be.
void HeadlessUserInterface::onAdapterRemoved(const DeviceInfo* info, int index) {
    record("removed " + std::to_string(index) + " " + (info ? info->serialNumber : std::string("(null)")));
}

void HeadlessUserInterface::onPartSelected(const std::string& name, const std::string& description) {
    record("partSelected " + name + " " + description);
}

void HeadlessUserInterface::onPartCleared() { record("partCleared"); }

void HeadlessUserInterface::onBitorderChanged(DataBitorder order, int adapter) {
    record("bitorder " + join({order, adapter}));
}

void HeadlessUserInterface::onBitrateChanged(int requestedKHz, int actualKHz, int adapter) {
    record("bitrate " + join({requestedKHz, actualKHz, adapter}));
}

void HeadlessUserInterface::onSlaveAddressChanged(unsigned short address, int adapter) {
    record("slaveAddress " + join({address, adapter}));
}

void HeadlessUserInterface::onTargetAddressChanged(unsigned short address) {
    record("targetAddress " + std::to_string(address));
}

void HeadlessUserInterface::onBusModeChanged(DataDeviceMode mode, int adapter) {
    record("busMode " + join({mode, adapter}));
}

void HeadlessUserInterface::onOutputEnableChanged(bool enable, int adapter) {
    record("outputEnable " + join({enable, adapter}));
}

void HeadlessUserInterface::onSpiModeChanged(DataSpiMode mode, int adapter) {
    record("spiMode " + join({mode, adapter}));
}

void HeadlessUserInterface::onSsPolarityChanged(bool activeLow, int adapter) {
    record("ssPolarity " + join({activeLow, adapter}));
}

void HeadlessUserInterface::onTargetPowerChanged(unsigned char on, int adapter) {
    record("targetPower " + join({on, adapter}));
}

void HeadlessUserInterface::onTenBitAddressChanged(bool enable, int adapter) {
    record("tenBitAddress " + join({enable, adapter}));
}

void HeadlessUserInterface::onCombinedFormatChanged(bool enable, int adapter) {
    record("combinedFormat " + join({enable, adapter}));
}

void HeadlessUserInterface::onNoStopChanged(bool enable, int adapter) { record("noStop " + join({enable, adapter})); }

void HeadlessUserInterface::onPullupsChanged(bool enable, int adapter) { record("pullups " + join({enable, adapter})); }

void HeadlessUserInterface::onOperationBegin(int adapter, DataProgramState state, int total) {
    record("begin " + join({adapter, state, total}));
}

void HeadlessUserInterface::onOperationProgress(int adapter, DataProgramState state, int total, int done) {
    record("progress " + join({adapter, state, total, done}));
}

void HeadlessUserInterface::onOperationEnd(int adapter, DataProgramState state, int done, int total,
                                           DataFlashStatus status) {
    record("end " + join({adapter, state, done, total, status}));
}

// Records before taking the lock, because record locks the same non-recursive mutex itself. The
// flag and the summary are then set in one locked step, so a poller that sees complete also finds
// the summary.
void HeadlessUserInterface::onOperationsComplete(const StateResultMap& results, int total) {
    record("complete " + std::to_string(total) + " " + formatSummary(results));
    std::lock_guard<std::mutex> lock(mutex);
    complete = true;
    summary = results;
}

void HeadlessUserInterface::flushMessages(bool quiet) { record(quiet ? "flush quiet" : "flush"); }

// Sizes the flags to the highest listed index plus one, all true, then clears the listed ones: {0,
// 2} gives [false, true, false]. An empty list leaves no flags. Only complete is changed under the
// lock.
void HeadlessUserInterface::prepareProgressTracking(const std::vector<int>& adapters) {
    adapterDone.assign(adapters.empty() ? 0 : static_cast<std::size_t>(adapters.back()) + 1, true);
    for (int a : adapters) adapterDone[static_cast<std::size_t>(a)] = false;
    results.clear();
    std::lock_guard<std::mutex> lock(mutex);
    complete = false;
}

std::vector<std::string> HeadlessUserInterface::events() const {
    std::lock_guard<std::mutex> lock(mutex);
    return lines;
}

// Keeps a line equal to the word, or one starting with the word and a space, so "end" does not
// pick up "endless". Works on a locked copy of the lines.
std::vector<std::string> HeadlessUserInterface::events(const std::string& word) const {
    std::vector<std::string> chosen;
    for (const std::string& line : events()) {
        if (line == word || line.rfind(word + " ", 0) == 0) chosen.push_back(line);
    }
    return chosen;
}

// Swapping under the lock hands over the lines in one step. The log is left as it is, so
// transactionLog still holds every entry.
std::vector<std::string> HeadlessUserInterface::takeEvents() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> taken;
    taken.swap(lines);
    return taken;
}

bool HeadlessUserInterface::completed() const {
    std::lock_guard<std::mutex> lock(mutex);
    return complete;
}

StateResultMap HeadlessUserInterface::lastSummary() const {
    std::lock_guard<std::mutex> lock(mutex);
    return summary;
}

// Walks the map in key order; each adapter list is printed in the order it was stored, not sorted.
std::string HeadlessUserInterface::formatSummary(const StateResultMap& results) {
    std::ostringstream out;
    out << '{';
    bool firstPair = true;
    for (const auto& [pair, adapters] : results) {
        if (!firstPair) out << ' ';
        firstPair = false;
        out << '(' << pair.state << ',' << pair.status << "):[";
        for (std::size_t i = 0; i < adapters.size(); ++i) out << (i ? "," : "") << adapters[i];
        out << ']';
    }
    out << '}';
    return out.str();
}

std::vector<TransactionLogEntry> HeadlessUserInterface::transactionLog() const {
    std::lock_guard<std::mutex> lock(mutex);
    return log;
}

// The entry is built before locking. Its index is taken under the lock, so indices stay
// consecutive and in arrival order even with concurrent callers. Lines starting with "message " or
// "report " become errors; all others are info.
void HeadlessUserInterface::record(const std::string& line) {
    TransactionLogEntry entry;
    entry.time = platform::localTimeNow();
    entry.text = line;
    const bool isMessage = line.rfind("message ", 0) == 0 || line.rfind("report ", 0) == 0;
    entry.severity = isMessage ? SEVERITY_ERROR : SEVERITY_INFO;
    std::lock_guard<std::mutex> lock(mutex);
    entry.index = static_cast<int>(log.size());
    log.push_back(entry);
    lines.push_back(line);
}

}  // namespace orvanta::kestrane::gui::tests
