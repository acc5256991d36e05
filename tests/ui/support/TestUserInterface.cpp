/*
 * Records each notification as one space-separated text line in events, with the numbers first and
 * then any text. Booleans and enum values are passed as longs, so they appear as 0 or 1 and as
 * their integer values. Only setTargetPower and drainRemovedAdapters do more than record: the
 * first emits one power request per adapter, and the second runs onDrain when it is set.
 */
#include "tests/ui/support/TestUserInterface.h"

namespace orvanta::kestrane::gui::tests {

namespace {

// Builds "word v1 v2 …": for example, join("operationBegin", {0, 3, 256}) gives "operationBegin 0
// 3 256". With no values it returns the word alone.
std::string join(const std::string& word, std::initializer_list<long> values) {
    std::string line = word;
    for (long v : values) line += " " + std::to_string(v);
    return line;
}

}  // namespace

// Starts nothing and returns 0 at once; the arguments are ignored.
int TestUserInterface::run(int, char**) { return 0; }

void TestUserInterface::resetProgressDisplay() { events.push_back("resetProgressDisplay"); }

void TestUserInterface::setTargetPower(bool on, const std::vector<int>& adapters) {
    events.push_back(join("setTargetPower", {on}));
    // One request goes out per listed adapter, after the single recorded line. An empty list
    // records the line and emits nothing.
    for (int adapter : adapters) sigSetTargetPower(on ? 1 : 0, adapter);
}

void TestUserInterface::drainRemovedAdapters() {
    events.push_back("drainRemovedAdapters");
    if (onDrain) onDrain();
}

void TestUserInterface::queueMessage(const Exception& error, int adapter) {
    events.push_back(join("message", {adapter, error.code}) + " " + error.message);
}

void TestUserInterface::onAdapterConnected(const DeviceInfo& info, int index, bool alreadyOpen) {
    events.push_back(join("adapterConnected", {index, alreadyOpen}) + " " + info.serialNumber);
}

// A null info is recorded with "-" in place of the serial number.
void TestUserInterface::onAdapterRemoved(const DeviceInfo* info, int index) {
    events.push_back(join("adapterRemoved", {index}) + " " + (info ? info->serialNumber : "-"));
}

void TestUserInterface::onTargetPowerChanged(unsigned char on, int adapter) {
    events.push_back(join("targetPowerChanged", {on, adapter}));
}

void TestUserInterface::onOperationBegin(int adapter, DataProgramState state, int total) {
    events.push_back(join("operationBegin", {adapter, state, total}));
}

void TestUserInterface::onOperationProgress(int adapter, DataProgramState state, int total, int done) {
    events.push_back(join("operationProgress", {adapter, state, total, done}));
}

void TestUserInterface::onOperationEnd(int adapter, DataProgramState state, int done, int total,
                                       DataFlashStatus status) {
    events.push_back(join("operationEnd", {adapter, state, done, total, status}));
}

void TestUserInterface::onOperationsComplete(const StateResultMap& results, int total) {
    // Only the number of results is recorded, not what they hold.
    events.push_back(join("operationsComplete", {static_cast<long>(results.size()), total}));
}

void TestUserInterface::flushMessages(bool quiet) { events.push_back(join("flushMessages", {quiet})); }

}  // namespace orvanta::kestrane::gui::tests
