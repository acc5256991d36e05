/*
 * Tests that an _Instance wires the headless interface's request signals to the models. The
 * fixture builds a fresh instance on the default bench. Each test drives the signals and checks
 * both the returned values and the recorded notification lines. Further tests cover the order of
 * quitting, connections ending with the instance, and that no user-interface kind can be created
 * in this build. Finally, the built program is run without a display, and its exit status and
 * one-line standard error are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "HeadlessUserInterface.h"
#include "tests/support/SimBench.h"
#include "app/Instance.h"
#include "app/NoUserInterfaceException.h"
#include "platform/FileLocations.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using app::_::_Instance;
using app::_::_NoUserInterfaceException;
using DeviceInfo = data::_::_DataDeviceInfo;
using Lines = std::vector<std::string>;

// Every test gets the default bench, a new interface and a new instance. Nothing is torn down by
// hand; the instance goes with the fixture.
class InstanceWiring : public ::testing::Test {
protected:
    void SetUp() override {
        bench.loadDefault();
        ui = std::make_shared<HeadlessUserInterface>();
        instance = std::make_unique<_Instance>(ui);
    }

    // Finds, probes and connects every adapter of the bench.
    int connectAll() {
        // Each record is copied out of the const array before probing fills it in. The probed
        // copies are what sigConnectAdapters receives.
        std::shared_ptr<const DeviceInfo[]> found;
        const int count = ui->sigFindAdapters(&found);
        std::vector<DeviceInfo> chosen;
        for (int i = 0; i < count; ++i) {
            DeviceInfo info = found[static_cast<std::size_t>(i)];
            ui->sigProbeAdapter(&info);
            chosen.push_back(info);
        }
        ui->sigConnectAdapters(chosen);
        // Returns the number of adapters found, not the number that connected.
        return count;
    }

    SimBench& bench = SimBench::shared();
    std::shared_ptr<HeadlessUserInterface> ui;
    std::unique_ptr<_Instance> instance;
};

// num_slots is boost::signals2's count of connected slots. A value-returning signal with none
// throws no_slots_error, and with several the default combiner keeps only the last slot's answer.
// The size check keeps the list and the expected 41 in step.
TEST_F(InstanceWiring, EveryRequestSignalHasExactlyOneSlot) {
    auto& u = *ui;
    const std::vector<std::size_t> slots = {u.sigRequestQuit.num_slots(),
                                            u.sigFindAdapters.num_slots(),
                                            u.sigProbeAdapter.num_slots(),
                                            u.sigGetLibraryVersion.num_slots(),
                                            u.sigGetRequiredLibraryVersion.num_slots(),
                                            u.sigConnectAdapters.num_slots(),
                                            u.sigGetAdapterInfo.num_slots(),
                                            u.sigDisconnectAdapter.num_slots(),
                                            u.sigDisconnectAllAdapters.num_slots(),
                                            u.sigIsAdapterConnected.num_slots(),
                                            u.sigReapplyBitrate.num_slots(),
                                            u.sigOperationBegin.num_slots(),
                                            u.sigOperationProgress.num_slots(),
                                            u.sigOperationEnd.num_slots(),
                                            u.sigOperationsComplete.num_slots(),
                                            u.sigListParts.num_slots(),
                                            u.sigLoadPartFile.num_slots(),
                                            u.sigSelectPart.num_slots(),
                                            u.sigClearPart.num_slots(),
                                            u.sigSetDataImage.num_slots(),
                                            u.sigConfigureAdapter.num_slots(),
                                            u.sigCheckTarget.num_slots(),
                                            u.sigHasPartialSectors.num_slots(),
                                            u.sigProgram.num_slots(),
                                            u.sigCancelOperations.num_slots(),
                                            u.sigRead.num_slots(),
                                            u.sigVerify.num_slots(),
                                            u.sigErase.num_slots(),
                                            u.sigGetCapacity.num_slots(),
                                            u.sigGetManufacturerName.num_slots(),
                                            u.sigGetMaxBitrate.num_slots(),
                                            u.sigGetTargetAddress.num_slots(),
                                            u.sigGetPageSelectMask.num_slots(),
                                            u.sigSetTargetAddress.num_slots(),
                                            u.sigRequiresEraseBeforeWrite.num_slots(),
                                            u.sigGetProgress.num_slots(),
                                            u.sigGetRunningCount.num_slots(),
                                            u.sigSetBitrate.num_slots(),
                                            u.sigGetBusMode.num_slots(),
                                            u.sigGetTargetPower.num_slots(),
                                            u.sigSetTargetPower.num_slots()};
    EXPECT_EQ(slots.size(), 41u);
    EXPECT_EQ(slots, std::vector<std::size_t>(41, 1));
}

// With no part selected, the shown expectations are zero capacity and bitrate, a null manufacturer
// name and target address -1. The parts list is expected to be non-empty even so.
TEST_F(InstanceWiring, QueriesWithoutAPartReturnTheModelsValues) {
    EXPECT_EQ(ui->sigGetCapacity(), 0);
    EXPECT_EQ(ui->sigGetManufacturerName(), nullptr);
    EXPECT_EQ(ui->sigGetMaxBitrate(), 0);
    EXPECT_EQ(ui->sigGetTargetAddress(), -1);
    EXPECT_FALSE(ui->sigRequiresEraseBeforeWrite());
    EXPECT_EQ(ui->sigGetRunningCount(), 0);
    EXPECT_FALSE(ui->sigIsAdapterConnected(0));
    EXPECT_EQ(ui->sigGetAdapterInfo(0), nullptr);
    std::vector<data::_::_DataFlashInfo> parts;
    ui->sigListParts(&parts);
    EXPECT_FALSE(parts.empty()) << "the parts folder was not loaded";
}

// takeEvents first drops the lines from construction, so only this test's two notifications are
// counted. The address 0x52 is recorded in decimal, as 82.
TEST_F(InstanceWiring, SelectingAPartAndTheTargetAddressReachTheInterface) {
    ui->takeEvents();
    ui->sigSelectPart("24C256");
    EXPECT_EQ(ui->sigGetCapacity(), 32768);
    EXPECT_EQ(ui->sigGetTargetAddress(), 0x50);
    ui->sigSetTargetAddress(0x52);
    EXPECT_EQ(ui->sigGetTargetAddress(), 0x52);
    const Lines events = ui->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("partSelected 24C256", 0), 0u);
    EXPECT_EQ(events[1], "targetAddress 82");
    ui->sigClearPart();
    EXPECT_EQ(ui->events().back(), "partCleared");
    EXPECT_EQ(ui->sigGetCapacity(), 0);
}

// Lines read "<name> <value> <adapter>"; the checks look for them among everything
// sigConfigureAdapter produced for adapter 0. The bus mode is then also queried directly.
TEST_F(InstanceWiring, ConfiguringAnI2CPartReachesTheDeviceModelAndItsNotifications) {
    ASSERT_EQ(connectAll(), 4);
    EXPECT_EQ(ui->events("connected").size(), 4u);
    ui->sigSelectPart("24C256");
    ui->takeEvents();
    EXPECT_TRUE(ui->sigConfigureAdapter(0));
    const Lines events = ui->events();
    auto has = [&](const std::string& line) { return std::find(events.begin(), events.end(), line) != events.end(); };
    EXPECT_TRUE(has("busMode 1 0"));
    // The flash model's combined-format request goes through to the adapter.
    EXPECT_TRUE(has("combinedFormat 0 0"));
    EXPECT_TRUE(has("tenBitAddress 0 0"));
    EXPECT_TRUE(ui->sigCheckTarget(0));
    EXPECT_EQ(ui->sigGetBusMode(0), DEVICE_MODE_I2C);
}

// The load returns -1. Exactly one message line is expected, beginning "message -2 2 ", which
// means adapter index -2 with code 2 as the line format prints them.
TEST_F(InstanceWiring, AMissingPartFileIsReportedWithIndexMinusTwo) {
    ui->takeEvents();
    EXPECT_EQ(ui->sigLoadPartFile("/no/such/folder/parts.xml"), -1);
    const Lines messages = ui->events("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("message -2 2 ", 0), 0u) << messages[0];
}

// First the quit is refused: only confirmQuit is recorded and the adapters stay connected. Then it
// is accepted. onQuit runs inside quit and checks that adapter 0 is disconnected and that the
// bench's Velkin adapter with that id is not open. This shows the adapters close before the
// interface quits.
TEST_F(InstanceWiring, QuitIsAskedAndClosesTheAdaptersBeforeTheInterface) {
    ASSERT_EQ(connectAll(), 4);
    ui->takeEvents();
    ui->quitAnswer = false;
    ui->sigRequestQuit();
    EXPECT_EQ(ui->takeEvents(), (Lines{"confirmQuit"}));
    EXPECT_TRUE(ui->sigIsAdapterConnected(0));

    bool adaptersClosedFirst = false;
    ui->onQuit = [&] {
        adaptersClosedFirst = !ui->sigIsAdapterConnected(0) && bench.velkin.query(1100000001, "open") == 0;
    };
    ui->quitAnswer = true;
    ui->sigRequestQuit();
    EXPECT_EQ(ui->takeEvents(), (Lines{"confirmQuit", "quit"}));
    EXPECT_TRUE(adaptersClosedFirst);
}

// run receives argv unchanged and its result comes straight back through the instance. runResult
// is set too, but runBody takes precedence.
TEST_F(InstanceWiring, RunPassesTheArgumentsAndReturnsTheInterfacesResult) {
    ui->runResult = 7;
    char first[] = "image.hex";
    char* argv[] = {first, nullptr};
    int seen = -1;
    ui->runBody = [&](int argc, char** args) {
        seen = argc;
        EXPECT_STREQ(args[0], "image.hex");
        return 7;
    };
    EXPECT_EQ(instance->run(1, argv), 7);
    EXPECT_EQ(seen, 1);
}

// Keeps a raw pointer, since ui still owns the interface. Once the instance is gone, a
// value-returning request throws no_slots_error. sigRequestQuit, whose result is not used, reaches
// nothing, so nothing is recorded.
TEST_F(InstanceWiring, ConnectionsEndWithTheirReceivers) {
    HeadlessUserInterface* const raw = ui.get();
    instance.reset();
    // The models are gone: the interface's requests reach nothing.
    EXPECT_THROW(raw->sigGetRunningCount(), boost::signals2::no_slots_error);
    raw->sigRequestQuit();
    EXPECT_TRUE(raw->events("confirmQuit").empty());
}

// Every kind tried, "wx" included, gets null from create and makes the _Instance constructor
// throw; a null kind throws as well.
TEST(InstanceKinds, OnlyTheWindowingKindIsKnownAndThisBuildHasNone) {
    for (const char* kind : {"wx", "WX", "wx ", "", "gtk"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(ui::_::_UserInterface::create(kind), nullptr);
        EXPECT_THROW(_Instance instance(kind), _NoUserInterfaceException);
    }
    EXPECT_THROW(_Instance instance(static_cast<const char*>(nullptr)), _NoUserInterfaceException);
}

// The program itself, as the user starts it.
struct ProgramRun {
    // Exit status of the shell command, or -1 when it did not exit normally.
    int status;
    std::string standardError;
};

// Runs the kestrane executable beside the test executable through the shell, with DISPLAY and
// WAYLAND_DISPLAY removed. Input comes from /dev/null and standard output is discarded. Standard
// error goes to a per-process temporary file, which is read and then removed. The arguments are
// pasted in as they are, so callers quote them in shell style, as in -t ''.
ProgramRun runProgram(const std::string& arguments) {
    const std::string errors = "/tmp/kestrane-stderr-" + std::to_string(::getpid());
    // Without a display: the windowing user interface says so and ends.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" +
                                platform::pathInExecutableDirectory("kestrane") + "' " + arguments +
                                " </dev/null >/dev/null 2>'" + errors + "'";
    const int raw = std::system(command.c_str());
    std::ifstream in(errors);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(errors.c_str());
    // WEXITSTATUS is meaningful only when WIFEXITED holds; death by a signal maps to -1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text};
}

// An unknown kind is named in the error. With repeated -t the command-line rules apply: "-t gtk -t
// wx -t" ends on wx, so it fails for lack of a display instead.
TEST(Program, WithoutItsUserInterfaceItSaysSoInOneLineAndFails) {
    const char* const NO_DISPLAY =
        "kestrane: cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)\n";
    const struct {
        const char* arguments;
        const char* line;
    } cases[] = {
        {"", NO_DISPLAY},
        {"image.hex -c", NO_DISPLAY},
        {"-t gtk", "kestrane: there is no \"gtk\" user interface (the only kind is \"wx\")\n"},
        {"-t ''", "kestrane: there is no \"\" user interface (the only kind is \"wx\")\n"},
        {"-t gtk -t wx -t", NO_DISPLAY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = runProgram(c.arguments);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.standardError, c.line);
    }
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
