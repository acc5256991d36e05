// The device model against the stand-in libraries: discovery, connection,
// index bookkeeping, the per-adapter pattern and its error routes.

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>

#include <gtest/gtest.h>

#include "data/NotConnectedException.h"
#include "model/device/DisconnectException.h"
#include "tests/device/ModelRecorder.h"
#include "tests/support/SimBench.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using orvanta::kestrane::gui::tests::SimBench;

using orvanta::kestrane::gui::data::_::_NotConnectedException;
using orvanta::kestrane::gui::model::device::_::_DisconnectException;
using Lines = std::vector<std::string>;

// Each test gets a fresh bench, model and recorder. Members are built in declaration order, so the
// bench exists before the model and the recorder is made only after the model it is given; they
// are torn down in the reverse order.
class DeviceModelTest : public ::testing::Test {
protected:
    void load(const std::string& bench) { sim.load(bench); }
    // The default bench yields four adapters in this order: OV1100-000001, OV1100-000002,
    // OV2200-000001, OV2200-000002. The tests refer to them as records[0] to records[3].
    void loadDefault() { sim.loadDefault(); }

    // Finds every adapter and returns the records, probed.
    std::vector<_DataDeviceInfo> findProbed() {
        // The search hands back a shared array of const records, so they are copied into a vector
        // before probing can change them.
        std::shared_ptr<const _DataDeviceInfo[]> found;
        // The returned count gives the array's length; an empty bench gives 0.
        const int count = model.findAdapters(&found);
        std::vector<_DataDeviceInfo> records(found.get(), found.get() + count);
        // Probing may fill in fields the bare search leaves at zero, such as firmwareVersion and
        // highSpeed. The test on adapter OV2200-000001 shows highSpeed going from 0 in the search
        // result to 1 after the probe.
        for (_DataDeviceInfo& record : records) model.probeAdapter(&record);
        return records;
    }

    SimBench sim;
    _DeviceModel model;
    ModelRecorder events{model};
};

// Turns a call into the text of what it raised, so a test can compare a whole message, and its
// code, in one check.
std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const _NotConnectedException& error) {
        return "not connected: " + error.message + " (" + std::to_string(error.code) + ")";
    } catch (const _Exception& error) {
        return error.message + " (" + std::to_string(error.code) + ")";
    }
    // Reached only when the call returned normally; a test that expected an error then fails
    // showing this text.
    return "(nothing raised)";
}

// Six adapters across both families cover three cases each: an ordinary one, one whose port is in
// use, and one with incompatible firmware.
TEST_F(DeviceModelTest, FindsBothFamiliesWithInUsePortsAndFirmwareMismatch) {
    load(R"(scale 0.001
adapter velkin port=0 serial=1100000001
adapter velkin port=1 serial=1100000002 in-use
adapter velkin port=2 serial=1100000003 firmware=0x0340
adapter tamsel port=0 serial=2200000001 speed=high
adapter tamsel port=3 serial=2200000002 in-use
adapter tamsel port=4 serial=2200000003 firmware=0x0240
)");
    // Records come back in bench order, Velkin first, which the expected table below follows.
    const std::vector<_DataDeviceInfo> records = findProbed();
    ASSERT_EQ(records.size(), 6u);

    struct Expected {
        int port, inUse, status;
        const char* type;
        const char* serial;
        unsigned firmware;
        int highSpeed;
    };
    // The in-use rows keep firmware 0 because the probe leaves them untouched. The incompatible
    // rows still carry status 0, because the refusal comes only at connection.
    const Expected expected[] = {
        {0, 0, 0, "Velkin I2C/SPI", "OV1100-000001", 0x0520, 0},
        {1, 1, 0, "Velkin I2C/SPI", "OV1100-000002", 0, 0},       // in use: the probe leaves it
        {2, 0, 0, "Velkin I2C/SPI", "OV1100-000003", 0x0340, 0},  // -5: usable, versions kept
        {0, 0, 0, "Tamsel SPI", "OV2200-000001", 0x0320, 1},
        {3, 1, 0, "Tamsel SPI", "OV2200-000002", 0, 0},
        {4, 0, 0, "Tamsel SPI", "OV2200-000003", 0, 0},  // -5: usable, the search's versions kept
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].port, expected[i].port);
        EXPECT_EQ(records[i].inUse, expected[i].inUse);
        EXPECT_EQ(records[i].status, expected[i].status);
        EXPECT_EQ(records[i].typeName, expected[i].type);
        EXPECT_EQ(records[i].serialNumber, expected[i].serial);
        EXPECT_EQ(records[i].firmwareVersion, expected[i].firmware);
        EXPECT_EQ(records[i].highSpeed, expected[i].highSpeed);
    }

    // A second search keeps the probed records of adapters not in use.
    std::shared_ptr<const _DataDeviceInfo[]> again;
    // The second search must find the same six adapters; again[3] is a fresh search result, not
    // the record probed above.
    ASSERT_EQ(model.findAdapters(&again), 6);
    EXPECT_EQ(again[3].highSpeed, 0);  // the bare search result

    // Only the two ordinary adapters get indices, 0 and 1, in the order they connect. Each refusal
    // sends a connect-error with code -2 and takes no index, which is why index 2 below does not
    // exist.
    model.connectAdapters(records);
    EXPECT_EQ(events.take(),
              (Lines{"connected 0 new OV1100-000001",
                     "connect-error -2 Unable to connect to adapter OV1100-000002:\nadapter in use.",
                     "connect-error -2 Unable to connect to adapter OV1100-000003:\nthe Velkin firmware is not "
                     "compatible with this software.\n\nFirmware version 3.64 is less than the required 5.00.",
                     "connected 1 new OV2200-000001",
                     "connect-error -2 Unable to connect to adapter OV2200-000002:\nadapter in use.",
                     "connect-error -2 Unable to connect to adapter OV2200-000003:\nincompatible device."}));
    EXPECT_TRUE(model.isAdapterConnected(0));
    EXPECT_TRUE(model.isAdapterConnected(1));
    EXPECT_FALSE(model.isAdapterConnected(2));
    ASSERT_NE(model.adapterInfo(1), nullptr);
    // The connected entry keeps the probed record that was passed in, not a fresh search result.
    EXPECT_EQ(model.adapterInfo(1)->highSpeed, 1);  // the probed record, not the bare search result
    EXPECT_EQ(model.adapterInfo(1)->firmwareVersion, 0x0320);
}

// Moving from four adapters to none must still hand back a new, empty array.
TEST_F(DeviceModelTest, NoAdaptersGiveAnEmptyArray) {
    loadDefault();
    std::shared_ptr<const _DataDeviceInfo[]> found;
    ASSERT_EQ(model.findAdapters(&found), 4);
    // Holding the old array keeps it alive, so its address cannot be reused and the comparison
    // below really shows that a different array came back.
    const std::shared_ptr<const _DataDeviceInfo[]> previous = found;
    load("scale 0.001\n");
    EXPECT_EQ(model.findAdapters(&found), 0);
    EXPECT_NE(found.get(), previous.get());
    // A search on its own, even one that finds nothing, sends no notice.
    EXPECT_TRUE(events.take().empty());
}

// The adapter reports a different serial once opened. The model must refuse it, close it again,
// and still connect the next record at index 0.
TEST_F(DeviceModelTest, SerialMismatchLeavesNoEntry) {
    load("scale 0.001\nadapter velkin port=0 serial=1100000001 serial-on-open=1100000099\n"
         "adapter tamsel port=0 serial=2200000001\n");
    model.connectAdapters(findProbed());
    EXPECT_EQ(events.take(), (Lines{"connect-error -2 Unable to connect to adapter OV1100-000001:\nserial number "
                                    "mismatch.",
                                    "connected 0 new OV2200-000001"}));
    // The bench's open count for the refused adapter is back to 0.
    EXPECT_EQ(sim.velkin.query(1100000001, "open"), 0);  // closed again
}

// Reconnecting an adapter that already holds index 1, after its serial changes, first removes it,
// announcing that, and then reports the failure. Index 1 stays an empty hole and index 2 is
// unaffected.
TEST_F(DeviceModelTest, FailedReconnectOfAnAttachedAdapterEmptiesItsEntryAndSaysSo) {
    loadDefault();
    std::vector<_DataDeviceInfo> records = findProbed();
    model.connectAdapters({records[0], records[1], records[2]});
    events.take();

    sim.velkin.fault(1100000002, -1, "serial-on-open 1100000099");
    model.connectAdapters({records[1]});
    EXPECT_EQ(events.take(), (Lines{"removed 1 OV1100-000002",
                                    "connect-error -2 Unable to connect to adapter OV1100-000002:\nserial number "
                                    "mismatch."}));
    EXPECT_TRUE(model.isAdapterConnected(0));
    EXPECT_FALSE(model.isAdapterConnected(1));
    EXPECT_TRUE(model.isAdapterConnected(2));
    EXPECT_EQ(model.adapterInfo(2)->serialNumber, "OV2200-000001");
}

// Traces the index rules step by step. Connecting three records gives 0, 1 and 2. Removing 1
// leaves a hole there. A new record then goes to 3, not into the hole, and a record already at 2
// is reopened in place.
TEST_F(DeviceModelTest, IndicesStayPutHolesAreNeverRefilledTrailingHolesAreDropped) {
    loadDefault();
    std::vector<_DataDeviceInfo> records = findProbed();
    model.connectAdapters({records[0], records[1], records[2]});
    EXPECT_EQ(events.take(), (Lines{"connected 0 new OV1100-000001", "connected 1 new OV1100-000002",
                                    "connected 2 new OV2200-000001"}));

    model.disconnectAdapter(1);
    EXPECT_EQ(events.take(), Lines{"removed 1 OV1100-000002"});
    EXPECT_FALSE(model.isAdapterConnected(1));
    EXPECT_EQ(model.adapterInfo(1), nullptr);
    EXPECT_EQ(model.adapterInfo(2)->serialNumber, "OV2200-000001");

    // A hole, a negative index and an index past the end: nothing at all.
    model.disconnectAdapter(1);
    model.disconnectAdapter(-1);
    model.disconnectAdapter(7);
    EXPECT_TRUE(events.take().empty());
    EXPECT_EQ(model.adapterInfo(-1), nullptr);
    EXPECT_EQ(model.adapterInfo(3), nullptr);

    // New adapters are appended; a known one is re-opened where it is.
    model.connectAdapters({records[3], records[2]});
    EXPECT_EQ(events.take(), (Lines{"connected 3 new OV2200-000002", "connected 2 again OV2200-000001"}));

    // Removing the last entries drops the holes before them as well.
    model.disconnectAdapter(3);
    model.disconnectAdapter(2);
    events.take();
    model.connectAdapters({records[1]});
    EXPECT_EQ(events.take(), Lines{"connected 1 new OV1100-000002"});

    // Disconnecting all adapters empties the list, so the next connection starts again at index 0.
    model.disconnectAllAdapters();
    EXPECT_EQ(events.take(), (Lines{"removed 0 OV1100-000001", "removed 1 OV1100-000002"}));
    model.connectAdapters({records[3]});
    EXPECT_EQ(events.take(), Lines{"connected 0 new OV2200-000002"});
    // closeAll shuts the adapter without any removal notice, and the bench shows the adapter
    // closed.
    model.closeAll();
    EXPECT_TRUE(events.take().empty());
    EXPECT_FALSE(model.isAdapterConnected(0));
    EXPECT_EQ(sim.tamsel.query(2200000002, "open"), 0);
}

// The unknown family is refused with its own message, and the valid record after it still gets
// index 0. This shows the refusal took no slot in the list.
TEST_F(DeviceModelTest, UnknownFamilyIsRefusedBeforeAnythingIsAppended) {
    loadDefault();
    _DataDeviceInfo stranger;
    stranger.typeName = "Other SPI";
    stranger.uniqueId = 5;
    stranger.serialNumber = "OV0000-000005";
    model.connectAdapters({stranger, findProbed()[0]});
    EXPECT_EQ(events.take(), (Lines{"connect-error -2 Unable to connect to adapter OV0000-000005:\nunknown "
                                    "adapter type \"Other SPI\".",
                                    "connected 0 new OV1100-000001"}));
}

// Every transfer and setting on an index without a connected adapter fails
// with a _NotConnectedException, unreported, and reaches nothing: an I2C program must not report
// success with nothing written, an SPI read must not take a byte of nothing.
TEST_F(DeviceModelTest, OperationsOnAnIndexWithoutAConnectedAdapterRaise) {
    loadDefault();
    std::vector<_DataDeviceInfo> records = findProbed();
    model.connectAdapters({records[0], records[1], records[2]});
    model.disconnectAdapter(1);
    events.take();

    // A sentinel value: if any failed read wrote to the buffer, the check after the loop would
    // show it.
    std::string buffer = "kept";
    const std::vector<std::pair<const char*, std::function<void(int)>>> operations = {
        {"setBusMode", [&](int i) { model.setBusMode(DEVICE_MODE_I2C, i); }},
        {"setSlaveAddress", [&](int i) { model.setSlaveAddress(0x50, i); }},
        {"setSpiMode", [&](int i) { model.setSpiMode(SPI_MODE_3, i); }},
        {"setBitorder", [&](int i) { model.setBitorder(BITORDER_REVERSED, i); }},
        {"setSsPolarity", [&](int i) { model.setSsPolarity(true, i); }},
        {"setOutputEnable", [&](int i) { model.setOutputEnable(true, i); }},
        {"setTenBitAddress", [&](int i) { model.setTenBitAddress(true, i); }},
        {"setCombinedFormat", [&](int i) { model.setCombinedFormat(true, i); }},
        {"setNoStop", [&](int i) { model.setNoStop(true, i); }},
        {"setPullups", [&](int i) { model.setPullups(true, i); }},
        {"setTargetPower", [&](int i) { model.setTargetPower(1, i); }},
        {"setWriteData", [&](int i) { model.setWriteData("ab", i); }},
        {"reapplyBitrate", [&](int i) { model.reapplyBitrate(i); }},
        {"commitBatch", [&](int i) { model.commitBatch(i); }},
        {"beginBatch", [&](int i) { model.beginBatch(i); }},
        {"write", [&](int i) { model.write("\x05", true, i); }},
        {"read", [&](int i) { model.read(&buffer, 1, i); }},
        {"sleep", [&](int i) { model.sleep(1000, i); }},
        {"clearReadBuffer", [&](int i) { model.clearReadBuffer(i); }},
        {"maxTransferSize", [&](int i) { model.maxTransferSize(i); }},
    };
    // The indices cover a hole (1), one past the end (3) and two negative values. Each operation
    // must raise the same not-connected exception with code 2 on each of them.
    for (int index : {1, 3, -1, -2}) {
        for (const auto& [name, call] : operations) {
            SCOPED_TRACE(std::string(name) + " on " + std::to_string(index));
            EXPECT_EQ(messageOf([&] { call(index); }), "not connected: Adapter not connected. (2)");
        }
    }
    EXPECT_EQ(buffer, "kept");
    // The queries keep their answers: -1 for a bit rate, power off, and the
    // bus mode's own text.
    EXPECT_EQ(model.setBitrate(400, 1), -1);
    EXPECT_FALSE(model.getTargetPower(1));
    EXPECT_EQ(messageOf([&] { model.getBusMode(1); }), "Adapter not connected. (2)");
    // None of the refusals above sends a notice, and the connected adapter at index 2 is left
    // alone.
    EXPECT_TRUE(events.take().empty());
    EXPECT_TRUE(model.isAdapterConnected(2));
}

TEST_F(DeviceModelTest, SettingsAnnounceTheirChangeAndRefusalsAreReportedAndRaised) {
    loadDefault();
    std::vector<_DataDeviceInfo> records = findProbed();
    model.connectAdapters({records[0], records[2]});
    events.take();

    // The model returns the rate the library actually set. The notice carries both numbers, the
    // requested 40000 and the applied 8000.
    EXPECT_EQ(model.setBitrate(40000, 0), 8000);  // limited by the adapter, rounded by the library
    // Any nonzero power setting reads back as on.
    model.setTargetPower(2, 0);
    EXPECT_TRUE(model.getTargetPower(0));
    // A Tamsel adapter refusing I2C both raises and sends an error notice. It stays connected in
    // SPI mode, as the last two checks show.
    EXPECT_EQ(messageOf([&] { model.setBusMode(DEVICE_MODE_I2C, 1); }), "Adapter does not support I2C mode (2)");
    // Each family reports its own transfer limit, 3072 for the Velkin adapter at index 0 and
    // 2147483647 for the Tamsel adapter at index 1.
    EXPECT_EQ(model.maxTransferSize(0), 3072u);
    EXPECT_EQ(model.maxTransferSize(1), 2147483647u);
    EXPECT_EQ(events.take(),
              (Lines{"bitrate 0 40000 8000", "target-power 0 2", "error 1 Adapter does not support I2C mode"}));
    EXPECT_TRUE(model.isAdapterConnected(1));
    EXPECT_EQ(model.getBusMode(1), DEVICE_MODE_SPI);
}

TEST_F(DeviceModelTest, OversizedAndNegativeTransfersAreRefusedNotCut) {
    loadDefault();
    model.connectAdapters({findProbed()[0]});
    events.take();
    // The trace is cleared so the loop below sees only calls made by the refused transfers.
    sim.velkin.clearTrace(1100000001);

    // 65536 bytes is one more than the 65535 the message gives as the Velkin limit.
    const std::string tooLong(65536, '\0');
    EXPECT_EQ(messageOf([&] { model.write(tooLong, true, 0); }),
              "A transfer of 65536 bytes is longer than the Velkin adapter can carry (65535). (2)");
    std::string out;
    EXPECT_EQ(messageOf([&] { model.read(&out, -1, 0); }), "A read of -1 bytes cannot be made. (2)");
    // Switching to I2C checks that the read limit holds on that bus too, not just on SPI.
    model.setBusMode(DEVICE_MODE_I2C, 0);
    EXPECT_EQ(messageOf([&] { model.read(&out, 65536, 0); }),
              "A transfer of 65536 bytes is longer than the Velkin adapter can carry (65535). (2)");
    // No write or read call may have reached the library: a transfer that is too long is refused
    // whole, not cut down.
    for (const std::string& line : sim.velkin.callTrace(1100000001)) {
        EXPECT_EQ(line.find("spi_write"), std::string::npos) << line;
        EXPECT_EQ(line.find("i2c_read_ext"), std::string::npos) << line;
    }
    EXPECT_TRUE(model.isAdapterConnected(0));
    events.take();
}

TEST_F(DeviceModelTest, AdapterLostDuringWriteIsReportedRemovedAndRaised) {
    loadDefault();
    std::vector<_DataDeviceInfo> records = findProbed();
    model.connectAdapters({records[0], records[2]});
    events.take();

    // Unplugging the Tamsel adapter at index 1 makes its next call fail.
    sim.tamsel.fault(2200000001, -1, "unplug");
    bool disconnected = false;
    try {
        model.write("\x9F\x00\x00\x00", true, 1);
    } catch (const _DisconnectException& error) {
        disconnected = true;
        EXPECT_EQ(error.code, 2);
        EXPECT_EQ(error.message, "Communication error; adapter disconnected.");
    }
    EXPECT_TRUE(disconnected);
    // The error notice comes before the removal notice, both for index 1.
    EXPECT_EQ(events.take(), (Lines{"error 1 Communication error; adapter disconnected.", "removed 1 OV2200-000001"}));
    EXPECT_FALSE(model.isAdapterConnected(1));
    std::string out;
    // Once removed, the index behaves as a hole, while index 0 keeps working.
    EXPECT_EQ(messageOf([&] { model.read(&out, 1, 1); }), "not connected: Adapter not connected. (2)");
    EXPECT_TRUE(model.isAdapterConnected(0));
}

// A Velkin read asserts the target power before anything else: an adapter
// lost right there is one loss, with one message, on either bus.
TEST_F(DeviceModelTest, AdapterLostAtTheReadsPowerCheckGivesTheOneDisconnectMessage) {
    // Each round reloads the bench and connects again. The previous round's adapter was removed as
    // the last entry, so it comes back at index 0 each time.
    for (DataDeviceMode mode : {DEVICE_MODE_SPI, DEVICE_MODE_I2C}) {
        SCOPED_TRACE(static_cast<int>(mode));
        loadDefault();
        std::vector<_DataDeviceInfo> records = findProbed();
        model.connectAdapters({records[0]});
        model.setBusMode(mode, 0);
        events.take();

        sim.velkin.clearTrace(1100000001);
        // Per its argument, the adapter is lost at its very next call, which in a read is the
        // power check.
        sim.velkin.fault(1100000001, -1, "unplug-after-calls 0");  // lost at its next call
        std::string out;
        std::string raised = "(nothing raised)";
        try {
            model.read(&out, 4, 0);
        } catch (const _DisconnectException& error) {
            raised = "disconnect: " + error.message;
        } catch (const _Exception& error) {
            raised = "other: " + error.message;
        }
        EXPECT_EQ(raised, "disconnect: Communication error; adapter disconnected.");
        // Nothing after the power check but the adapter closing itself.
        EXPECT_EQ(sim.velkin.callTrace(1100000001), (Lines{"target_power 0x00", "close"}));
        EXPECT_EQ(events.take(),
                  (Lines{"error 0 Communication error; adapter disconnected.", "removed 0 OV1100-000001"}));
        // Nothing more to say about it afterwards.
        EXPECT_EQ(messageOf([&] { model.read(&out, 4, 0); }), "not connected: Adapter not connected. (2)");
        // A later read raises not-connected but sends no second notice.
        EXPECT_EQ(events.take(), Lines{});
    }
}

TEST_F(DeviceModelTest, LostAdapterWithoutCacheRecordIsRemovedAndAnnounced) {
    loadDefault();
    // Connected from a record of its own, never found: the cache knows nothing.
    _DataDeviceInfo record;
    record.port = 0;
    record.typeName = "Velkin I2C/SPI";
    record.uniqueId = 1100000001;
    record.serialNumber = "OV1100-000001";
    model.connectAdapters({record});
    EXPECT_EQ(events.take(), Lines{"connected 0 new OV1100-000001"});
    EXPECT_EQ(model.adapterInfo(0), nullptr);

    sim.velkin.fault(1100000001, -1, "unplug");
    // setBitrate reports the loss by returning -1, not by raising. The removal is still announced,
    // using the serial from the record that was passed in.
    EXPECT_EQ(model.setBitrate(400, 0), -1);
    EXPECT_EQ(events.take(), (Lines{"error 0 Communication error; adapter disconnected.", "removed 0 OV1100-000001"}));
    EXPECT_FALSE(model.isAdapterConnected(0));
}

TEST_F(DeviceModelTest, RecordsHandedOutSurviveLaterSearchesAndProbes) {
    loadDefault();
    std::vector<_DataDeviceInfo> records = findProbed();
    model.connectAdapters({records[2]});
    // This pointer is read again after three rounds of probing and searching. The cached record it
    // points to has been replaced by then, so it must stay valid for as long as the entry is
    // connected.
    const _DataDeviceInfo* before = model.adapterInfo(0);
    ASSERT_NE(before, nullptr);
    const _DataDeviceInfo copy = *before;
    for (int round = 0; round < 3; ++round) {
        _DataDeviceInfo again = records[2];
        model.probeAdapter(&again);  // replaces the cached record
        findProbed();
    }
    // Still the same record, unchanged (sanitizers catch a freed one).
    EXPECT_EQ(before->serialNumber, copy.serialNumber);
    EXPECT_EQ(before->firmwareVersion, copy.firmwareVersion);
    EXPECT_EQ(model.adapterInfo(0)->serialNumber, "OV2200-000001");
}

// A receiver that calls back into the model would deadlock if a notice were
// sent with the model's lock held; the call runs on a thread of its own so
// that a deadlock fails the test instead of hanging it.
void withinBound(const std::function<void()>& body) {
    // The body runs on its own thread so that its wait is bounded.
    auto done = std::async(std::launch::async, body);
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::cerr << "the device model held its lock while a receiver called back\n";
        // Aborting is the only way out. The future std::async returns blocks in its destructor
        // until the body ends, so failing normally would hang on a deadlocked body.
        std::abort();
    }
    // get() rethrows anything the body raised, so the test still sees its failures.
    done.get();
}

TEST_F(DeviceModelTest, ReceiversMayCallBackIntoTheModel) {
    loadDefault();
    Lines seen;
    // Within the connected notice, the model already reports the index as connected, with its
    // record and bus mode. For the Tamsel adapter, the receiver changes a setting, which sends
    // another notice whose receiver calls back into the model in turn.
    model.sigAdapterConnected.connect([&](const _DataDeviceInfo& info, int index, bool) {
        seen.push_back("connected " + std::to_string(index) + " " + std::to_string(model.isAdapterConnected(index)) +
                       " " + (model.adapterInfo(index) ? model.adapterInfo(index)->serialNumber : "-") + " " +
                       std::to_string(model.getBusMode(index)));
        if (info.typeName == "Tamsel SPI") model.setSsPolarity(true, index);
    });
    // The removal notice calls back with a fresh search. By then the index already reads as not
    // connected.
    model.sigAdapterRemoved.connect([&](const _DataDeviceInfo* info, int index) {
        seen.push_back("removed " + std::to_string(index) + " " + info->serialNumber + " " +
                       std::to_string(model.isAdapterConnected(index)));
        std::shared_ptr<const _DataDeviceInfo[]> found;
        model.findAdapters(&found);
    });
    // At the time of the error notice, the lost adapter already reads as not connected, as the
    // expected line "error 0 0" shows.
    model.sigAdapterError.connect([&](const _Exception&, int index) {
        seen.push_back("error " + std::to_string(index) + " " + std::to_string(model.isAdapterConnected(index)));
    });
    model.sigSsPolarityChanged.connect([&](bool, int index) { model.setBitrate(2000, index); });

    withinBound([&] {
        std::vector<_DataDeviceInfo> records = findProbed();
        model.connectAdapters({records[0], records[2]});
        sim.velkin.fault(1100000001, -1, "unplug");
        model.setBitrate(100, 0);
        model.disconnectAllAdapters();
    });
    EXPECT_EQ(seen, (Lines{"connected 0 1 OV1100-000001 0", "connected 1 1 OV2200-000001 0", "error 0 0",
                           "removed 0 OV1100-000001 0", "removed 1 OV2200-000001 0"}));
}

// A record goes to the family that would also connect it: the family word is
// compared without regard to case, as when the adapter object is made.
TEST_F(DeviceModelTest, ProbeFindsTheFamilyAsConnectingDoes) {
    // The bench's Tamsel adapter is high speed with firmware 0x0320, so a successful probe fills
    // in both values.
    load("scale 0.001\nadapter tamsel port=0 serial=2200000001 speed=high\n");
    std::shared_ptr<const _DataDeviceInfo[]> found;
    ASSERT_EQ(model.findAdapters(&found), 1);
    _DataDeviceInfo shouted = found[0];
    shouted.typeName = "TAMSEL SPI";
    // An upper-case family name is still matched, so the probe fills in both values.
    model.probeAdapter(&shouted);
    EXPECT_EQ(shouted.highSpeed, 1);
    EXPECT_EQ(shouted.firmwareVersion, 0x0320);

    _DataDeviceInfo stranger = found[0];
    stranger.typeName = "Other SPI";
    // An unknown family is not probed, so its fields stay at the search's zeros.
    model.probeAdapter(&stranger);
    EXPECT_EQ(stranger.highSpeed, 0);
    EXPECT_EQ(stranger.firmwareVersion, 0);
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
