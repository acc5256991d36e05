// The application's wiring, connection by connection: the program's own
// wiring template connects recording stand-ins of the two models and a
// headless user interface; each signal is emitted once with values of its
// own, and the test checks which operation ran with which arguments and what
// a query returned. Leaving out or rebinding any one connection fails a row.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessUserInterface.h"
#include "app/SignalWiring.h"
#include "model/device/DeviceModel.h"
#include "model/flash/FlashModel.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using DeviceInfo = data::_::_DataDeviceInfo;
using FlashInfo = data::_::_DataFlashInfo;
using Lines = std::vector<std::string>;

// What the stand-ins were asked, in order, across both models.
class Calls {
public:
    // Builds the line from the operation name and each value after a space, using a fold over the
    // pack. Bools print as 1 and 0 and unscoped enums as their numbers, as the rows expect.
    template <typename... Values>
    void note(const char* operation, const Values&... values) {
        std::ostringstream line;
        line << operation;
        ((line << ' ' << values), ...);
        // The lock covers only the push, since the line was already built outside it.
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line.str());
    }

    // Swapping hands back everything noted and leaves the list empty, so each row sees only the
    // calls that its own emission caused.
    Lines take() {
        std::lock_guard<std::mutex> lock(mutex);
        Lines taken;
        taken.swap(lines);
        return taken;
    }

private:
    std::mutex mutex;
    Lines lines;
};

// One shared record. Row 6 compares the returned pointer with this object's address, so the query
// result must come back as this same object. Rows 42 and 43 print its type name and serial number.
const DeviceInfo ADAPTER_RECORD = [] {
    DeviceInfo info;
    info.typeName = "Tamsel SPI";
    info.serialNumber = "OV2200-000009";
    return info;
}();

// The device model's signals, with every slot replaced by a recorder that
// answers with a value of its own.
class RecordingDeviceModel : public model::device::_::_DeviceModel {
public:
    // Both recorders share one Calls, so calls on the two models appear in one list in the order
    // they happened.
    explicit RecordingDeviceModel(Calls& calls) : calls(calls) {}

    // Each recorder notes its call and then, through the comma operator, returns a value of its
    // own, so a row can tell which operation answered and that the answer came back unchanged.
    int findAdapters(std::shared_ptr<const DeviceInfo[]>* out) {
        return calls.note("findAdapters", out != nullptr), 11;
    }
    // The port is noted as an int so that row 2 can match the 7 it set.
    void probeAdapter(DeviceInfo* info) { calls.note("probeAdapter", int(info->port)); }
    // The two versions differ, so rows 3 and 4 fail if their connections are swapped.
    unsigned short requiredLibraryVersion(const std::string& f) const { return calls.note("required", f), 0x0501; }
    unsigned short libraryVersion(const std::string& f) const { return calls.note("libraryVersion", f), 0x0502; }
    bool isAdapterConnected(int index) const { return calls.note("isAdapterConnected", index), true; }
    const DeviceInfo* adapterInfo(int index) const { return calls.note("adapterInfo", index), &ADAPTER_RECORD; }
    void connectAdapters(const std::vector<DeviceInfo>& list) { calls.note("connectAdapters", list.size()); }
    void disconnectAdapter(int index) { calls.note("disconnectAdapter", index); }
    void disconnectAllAdapters() { calls.note("disconnectAllAdapters"); }
    void reapplyBitrate(int index) { calls.note("reapplyBitrate", index); }
    // A fixed enum answer lets row 12 check that the value passes back through the signal.
    DataDeviceMode getBusMode(int index) { return calls.note("getBusMode", index), DEVICE_MODE_I2C; }
    // 397 differs from the requested 400, so row 13 sees the model's answer and not its own
    // argument.
    int setBitrate(int kHz, int index) { return calls.note("setBitrate", kHz, index), 397; }
    // Converted to int so the unsigned char prints as a number: row 36 expects 2, not a character.
    void setTargetPower(unsigned char on, int index) { calls.note("setTargetPower", int(on), index); }
    bool getTargetPower(int index) { return calls.note("getTargetPower", index), true; }
    // Noted as the first step of quitting, which the onQuit check in the flash-model test relies
    // on.
    void closeAll() override { calls.note("closeAll"); }
    void setBusMode(DataDeviceMode mode, int index) { calls.note("setBusMode", mode, index); }
    void setSlaveAddress(unsigned short address, int index) { calls.note("setSlaveAddress", address, index); }
    void setSpiMode(DataSpiMode mode, int index) { calls.note("setSpiMode", mode, index); }
    void setBitorder(DataBitorder order, int index) { calls.note("setBitorder", order, index); }
    void setSsPolarity(bool activeLow, int index) { calls.note("setSsPolarity", activeLow, index); }
    void setOutputEnable(bool on, int index) { calls.note("setOutputEnable", on, index); }
    void setTenBitAddress(bool on, int index) override { calls.note("setTenBitAddress", on, index); }
    void setCombinedFormat(bool on, int index) override { calls.note("setCombinedFormat", on, index); }
    void setNoStop(bool on, int index) override { calls.note("setNoStop", on, index); }
    void setPullups(bool on, int index) override { calls.note("setPullups", on, index); }
    // A distinctive size, so row 80 shows the answer travelled back through the flash model's
    // signal.
    unsigned int maxTransferSize(int index) { return calls.note("maxTransferSize", index), 3333u; }
    void setWriteData(const std::string& data, int index) { calls.note("setWriteData", data, index); }
    void write(const std::string& data, bool keep, int index) { calls.note("write", data, keep, index); }
    // Fills the buffer and returns its length, so row 83 checks both the out parameter and the
    // return value.
    int read(std::string* out, int length, int index) { return calls.note("read", length, index), *out = "rx", 2; }
    void clearReadBuffer(int index) { calls.note("clearReadBuffer", index); }
    void sleep(long ns, int index) { calls.note("sleep", ns, index); }
    void beginBatch(int index) { calls.note("beginBatch", index); }
    void commitBatch(int index) { calls.note("commitBatch", index); }

private:
    Calls& calls;
};

// Records the flash model's operations into the same Calls as the device recorder, answering each
// query with a value of its own.
class RecordingFlashModel : public model::flash::_::_FlashModel {
public:
    explicit RecordingFlashModel(Calls& calls) : calls(calls) {}

    int getRunningCount() const { return calls.note("getRunningCount"), 5; }
    void requestQuit() override { calls.note("requestQuit"); }
    bool hasPartialSectors(int start, int end) { return calls.note("hasPartialSectors", start, end), true; }
    long getCapacity() const { return calls.note("getCapacity"), 65536; }
    // Writes through the pointer, so row 17 sees the answer in its own variable.
    void getPageSelectMask(int* mask) const { calls.note("getPageSelectMask"), *mask = 6; }
    const char* getManufacturerName() const { return calls.note("getManufacturerName"), "Maker"; }
    int getMaxBitrate() const { return calls.note("getMaxBitrate"), 12000; }
    int getTargetAddress() const { return calls.note("getTargetAddress"), 0x51; }
    void setTargetAddress(int address) { calls.note("setTargetAddress", address); }
    bool requiresEraseBeforeWrite() const { return calls.note("requiresEraseBeforeWrite"), true; }
    // Three default entries let row 23 check that the caller's vector was filled.
    void listParts(std::vector<FlashInfo>* out) const { calls.note("listParts"), out->resize(3); }
    int loadPartFile(const std::string& path) { return calls.note("loadPartFile", path), 4; }
    bool selectPart(const std::string& name) { return calls.note("selectPart", name), true; }
    void clearPart() { calls.note("clearPart"); }
    bool configureAdapter(int index) { return calls.note("configureAdapter", index), true; }
    bool checkTarget(int index) { return calls.note("checkTarget", index), true; }
    void setDataImage(const std::string& image) { calls.note("setDataImage", image); }
    // Notes only the adapter count, not the indices, so the row checks that the list arrived with
    // its size and with the three other arguments in place.
    void program(const std::vector<int>& adapters, std::uint32_t start, bool noErase, bool verify) {
        calls.note("program", adapters.size(), start, noErase, verify);
    }
    void verify(const std::vector<int>& adapters) { calls.note("verify", adapters.size()); }
    void erase(std::uint32_t start, std::uint32_t end, const std::vector<int>& adapters) {
        calls.note("erase", start, end, adapters.size());
    }
    // Notes whether a buffer was passed, not its content.
    void read(std::string* out, int index) { calls.note("read", out != nullptr, index); }
    void cancelOperations() { calls.note("cancelOperations"); }
    // Two empty lists, so row 35 checks that the count reached the caller.
    void getProgress(std::vector<std::vector<int>>* out) { calls.note("getProgress"), out->assign(2, {}); }

private:
    Calls& calls;
};

// calls is declared before dm and fm, and members are built in declaration order, so the
// references the recorders hold point to a live object. connectSignals runs in the body, once all
// three objects exist.
class SignalWiring : public ::testing::Test {
protected:
    SignalWiring() { app::_::connectSignals(ui, dm, fm); }

    // connection labels the row in failures and emit raises one signal. The two lists hold
    // everything each side must have recorded afterwards.
    struct Row {
        const char* connection;
        std::function<void()> emit;
        Lines modelCalls;
        Lines interfaceEvents;
    };

    // Both logs are drained after every row, so a call that lands in the wrong row, or an extra
    // call, fails that row.
    void check(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.connection);
            row.emit();
            EXPECT_EQ(calls.take(), row.modelCalls);
            EXPECT_EQ(ui->takeEvents(), row.interfaceEvents);
        }
    }

    Calls calls;
    std::shared_ptr<HeadlessUserInterface> ui = std::make_shared<HeadlessUserInterface>();
    std::shared_ptr<RecordingDeviceModel> dm = std::make_shared<RecordingDeviceModel>(calls);
    std::shared_ptr<RecordingFlashModel> fm = std::make_shared<RecordingFlashModel>(calls);
};

// Each row raises one of the interface's signals and expects exactly one model call with the same
// arguments. For queries, the row also expects the recorder's value as the result.
TEST_F(SignalWiring, EveryRequestOfTheInterfaceReachesItsOperation) {
    HeadlessUserInterface& u = *ui;
    std::shared_ptr<const DeviceInfo[]> found;
    DeviceInfo probed;
    // A port of its own, so the noted 7 shows that the same record reached the device model.
    probed.port = 7;
    std::string out;
    int mask = 0;
    std::vector<FlashInfo> parts;
    std::vector<std::vector<int>> lists;
    check({
        {"1", [&] { EXPECT_EQ(u.sigFindAdapters(&found), 11); }, {"findAdapters 1"}, {}},
        {"2", [&] { u.sigProbeAdapter(&probed); }, {"probeAdapter 7"}, {}},
        {"3", [&] { EXPECT_EQ(u.sigGetRequiredLibraryVersion("Velkin"), 0x0501); }, {"required Velkin"}, {}},
        {"4", [&] { EXPECT_EQ(u.sigGetLibraryVersion("Tamsel"), 0x0502); }, {"libraryVersion Tamsel"}, {}},
        {"5", [&] { EXPECT_TRUE(u.sigIsAdapterConnected(3)); }, {"isAdapterConnected 3"}, {}},
        {"6", [&] { EXPECT_EQ(u.sigGetAdapterInfo(4), &ADAPTER_RECORD); }, {"adapterInfo 4"}, {}},
        {"7", [&] { u.sigConnectAdapters(std::vector<DeviceInfo>(2)); }, {"connectAdapters 2"}, {}},
        {"8", [&] { u.sigDisconnectAdapter(5); }, {"disconnectAdapter 5"}, {}},
        {"9", [&] { u.sigDisconnectAllAdapters(); }, {"disconnectAllAdapters"}, {}},
        {"10", [&] { u.sigReapplyBitrate(6); }, {"reapplyBitrate 6"}, {}},
        {"11", [&] { EXPECT_EQ(u.sigGetRunningCount(), 5); }, {"getRunningCount"}, {}},
        {"12", [&] { EXPECT_EQ(u.sigGetBusMode(7), DEVICE_MODE_I2C); }, {"getBusMode 7"}, {}},
        {"13", [&] { EXPECT_EQ(u.sigSetBitrate(400, 8), 397); }, {"setBitrate 400 8"}, {}},
        {"14", [&] { u.sigRequestQuit(); }, {"requestQuit"}, {}},
        {"15", [&] { EXPECT_TRUE(u.sigHasPartialSectors(16, 4096)); }, {"hasPartialSectors 16 4096"}, {}},
        {"16", [&] { EXPECT_EQ(u.sigGetCapacity(), 65536); }, {"getCapacity"}, {}},
        {"17",
         [&] {
             // mask started at 0, so 6 shows the model wrote through the pointer.
             u.sigGetPageSelectMask(&mask);
             EXPECT_EQ(mask, 6);
         },
         {"getPageSelectMask"},
         {}},
        {"18", [&] { EXPECT_STREQ(u.sigGetManufacturerName(), "Maker"); }, {"getManufacturerName"}, {}},
        {"19", [&] { EXPECT_EQ(u.sigGetMaxBitrate(), 12000); }, {"getMaxBitrate"}, {}},
        {"20", [&] { EXPECT_EQ(u.sigGetTargetAddress(), 0x51); }, {"getTargetAddress"}, {}},
        {"21", [&] { u.sigSetTargetAddress(0x53); }, {"setTargetAddress 83"}, {}},
        {"22", [&] { EXPECT_TRUE(u.sigRequiresEraseBeforeWrite()); }, {"requiresEraseBeforeWrite"}, {}},
        {"23",
         [&] {
             u.sigListParts(&parts);
             EXPECT_EQ(parts.size(), 3u);
         },
         {"listParts"},
         {}},
        {"24", [&] { EXPECT_EQ(u.sigLoadPartFile("/a/b.xml"), 4); }, {"loadPartFile /a/b.xml"}, {}},
        {"25", [&] { u.sigSelectPart("W25Q16JV"); }, {"selectPart W25Q16JV"}, {}},
        {"26", [&] { u.sigClearPart(); }, {"clearPart"}, {}},
        {"27", [&] { EXPECT_TRUE(u.sigConfigureAdapter(9)); }, {"configureAdapter 9"}, {}},
        {"28", [&] { EXPECT_TRUE(u.sigCheckTarget(10)); }, {"checkTarget 10"}, {}},
        {"29", [&] { u.sigSetDataImage("image"); }, {"setDataImage image"}, {}},
        {"30",
         [&] {
             // Three adapters, start 256, no-erase true and verify false, noted as 3 256 1 0.
             // Swapping the two flags would show as 0 1.
             u.sigProgram({1, 2, 3}, 256, true, false);
         },
         {"program 3 256 1 0"},
         {}},
        {"31",
         [&] {
             u.sigVerify({1, 2});
         },
         {"verify 2"},
         {}},
        {"32", [&] { u.sigErase(4096, 8192, {4}); }, {"erase 4096 8192 1"}, {}},
        {"33", [&] { u.sigRead(&out, 11); }, {"read 1 11"}, {}},
        {"34", [&] { u.sigCancelOperations(); }, {"cancelOperations"}, {}},
        {"35",
         [&] {
             // The caller's vector must come back holding the recorder's two lists.
             u.sigGetProgress(&lists);
             EXPECT_EQ(lists.size(), 2u);
         },
         {"getProgress"},
         {}},
        {"36", [&] { u.sigSetTargetPower(2, 12); }, {"setTargetPower 2 12"}, {}},
        {"37", [&] { EXPECT_TRUE(u.sigGetTargetPower(13)); }, {"getTargetPower 13"}, {}},
    });
}

// The operation notifications are connected to the interface's own handlers, so no model call is
// expected and each notification records exactly one event.
TEST_F(SignalWiring, TheProgressNotificationsReachTheInterfaceItself) {
    HeadlessUserInterface& u = *ui;
    StateResultMap results;
    // Adapters 0 and 2 under one pair, printed in the order they are stored.
    results[StatePair{-11, -4}] = {0, 2};
    check({
        {"38", [&] { u.sigOperationBegin(1, PROGRAM_STATE_WRITE_BEGIN, 300); }, {}, {"begin 1 -14 300"}},
        {"39",
         [&] { u.sigOperationEnd(2, PROGRAM_STATE_WRITE_END, 290, 300, FLASH_STATUS_FAILED); },
         {},
         {"end 2 -13 290 300 -2"}},
        {"40",
         [&] { u.sigOperationProgress(3, PROGRAM_STATE_VERIFY_BEGIN, 300, 120); },
         {},
         {"progress 3 -12 300 120"}},
        {"41", [&] { u.sigOperationsComplete(results, 300); }, {}, {"complete 300 {(-11,-4):[0,2]}"}},
    });
}

// Device model notifications reach only the interface. Enum arguments print as numbers, and the
// true flag of a repeated connection shows as again.
TEST_F(SignalWiring, EveryNotificationOfTheDeviceModelReachesTheInterface) {
    RecordingDeviceModel& d = *dm;
    check({
        {"42",
         [&] { d.sigAdapterConnected(ADAPTER_RECORD, 4, true); },
         {},
         {"connected 4 again Tamsel SPI OV2200-000009"}},
        {"43", [&] { d.sigAdapterRemoved(&ADAPTER_RECORD, 5); }, {}, {"removed 5 OV2200-000009"}},
        {"44", [&] { d.sigAdapterError(data::_::_Exception("lost", 2), 6); }, {}, {"message 6 2 lost"}},
        {"45", [&] { d.sigConnectError(data::_::_Exception("refused", 1), -2); }, {}, {"report -2 1 refused"}},
        {"46", [&] { d.sigBusModeChanged(DEVICE_MODE_I2C, 7); }, {}, {"busMode 1 7"}},
        {"47", [&] { d.sigSlaveAddressChanged(0x52, 8); }, {}, {"slaveAddress 82 8"}},
        {"48", [&] { d.sigSpiModeChanged(SPI_MODE_3, 9); }, {}, {"spiMode 3 9"}},
        {"49", [&] { d.sigBitorderChanged(BITORDER_REVERSED, 10); }, {}, {"bitorder 1 10"}},
        {"50", [&] { d.sigTargetPowerChanged(2, 11); }, {}, {"targetPower 2 11"}},
        {"51", [&] { d.sigBitrateChanged(400, 397, 12); }, {}, {"bitrate 400 397 12"}},
        {"52", [&] { d.sigSsPolarityChanged(true, 13); }, {}, {"ssPolarity 1 13"}},
        {"53", [&] { d.sigOutputEnableChanged(true, 14); }, {}, {"outputEnable 1 14"}},
        {"54", [&] { d.sigTenBitAddressChanged(true, 15); }, {}, {"tenBitAddress 1 15"}},
        {"55", [&] { d.sigCombinedFormatChanged(true, 16); }, {}, {"combinedFormat 1 16"}},
        {"56", [&] { d.sigNoStopChanged(true, 17); }, {}, {"noStop 1 17"}},
        {"57", [&] { d.sigPullupsChanged(true, 18); }, {}, {"pullups 1 18"}},
    });
    // No other signal of the device model is connected.
    EXPECT_TRUE(d.sigWriteDataSet.empty());
    // Empty signal lists show that these signals are left unconnected.
    EXPECT_TRUE(d.sigDataSent.empty());
    EXPECT_TRUE(d.sigDataReceived.empty());
}

// The preset answers make each question's result visible: quit is refused and abort is confirmed.
// Row 67 sends 0x10052, and the interface records 82.
TEST_F(SignalWiring, EveryQuestionAndNotificationOfTheFlashModelReachesItsReceiver) {
    RecordingFlashModel& f = *fm;
    ui->quitAnswer = false;
    ui->abortAnswer = true;
    bool adaptersClosedFirst = false;
    // Runs when the interface quits. Taking the log both checks that closeAll was the only earlier
    // call and empties the log, which is why row "61, 62" expects no model calls.
    ui->onQuit = [&] { adaptersClosedFirst = calls.take() == Lines{"closeAll"}; };
    check({
        {"58", [&] { EXPECT_FALSE(f.sigConfirmQuit()); }, {}, {"confirmQuit"}},
        {"59", [&] { EXPECT_TRUE(f.sigConfirmAbort()); }, {}, {"confirmAbort"}},
        // The interface's cancel goes back to the flash model (row 34).
        {"60", [&] { f.sigCancelOperations(); }, {"cancelOperations"}, {"cancelOperations"}},
        {"61, 62", [&] { f.sigQuit(); }, {}, {"quit"}},
        {"63", [&] { f.sigReapplyBitrate(3); }, {"reapplyBitrate 3"}, {}},
        {"64", [&] { f.sigError(data::_::_Exception("timed out", 2), 4); }, {}, {"message 4 2 timed out"}},
        {"65", [&] { f.sigPartSelected("W25Q16JV", "16 Mbit"); }, {}, {"partSelected W25Q16JV 16 Mbit"}},
        {"66", [&] { f.sigPartCleared(); }, {}, {"partCleared"}},
        {"67", [&] { f.sigTargetAddressChanged(0x10052); }, {}, {"targetAddress 82"}},
    });
    // Set only if quitting found the adapters closed first.
    EXPECT_TRUE(adaptersClosedFirst);
}

// The flash model's device requests must reach the device model with the same arguments, and the
// recorder's answers must come back where it gives any.
TEST_F(SignalWiring, EveryDeviceRequestOfTheFlashModelReachesTheDeviceModel) {
    RecordingFlashModel& f = *fm;
    std::string received;
    check({
        {"68", [&] { f.sigSetBusMode(DEVICE_MODE_I2C, 1); }, {"setBusMode 1 1"}, {}},
        {"69", [&] { f.sigSetSlaveAddress(0x54, 2); }, {"setSlaveAddress 84 2"}, {}},
        {"70", [&] { f.sigSetSpiMode(SPI_MODE_2, 3); }, {"setSpiMode 2 3"}, {}},
        {"71", [&] { f.sigSetBitorder(BITORDER_REVERSED, 4); }, {"setBitorder 1 4"}, {}},
        {"72", [&] { f.sigSetSsPolarity(true, 5); }, {"setSsPolarity 1 5"}, {}},
        {"73", [&] { f.sigSetTargetPower(true, 6); }, {"setTargetPower 1 6"}, {}},
        {"74", [&] { f.sigSetOutputEnable(true, 7); }, {"setOutputEnable 1 7"}, {}},
        {"75", [&] { f.sigSetBitrate(2000, 8); }, {"setBitrate 2000 8"}, {}},
        {"76", [&] { f.sigSetTenBitAddress(true, 9); }, {"setTenBitAddress 1 9"}, {}},
        {"77", [&] { f.sigSetCombinedFormat(true, 10); }, {"setCombinedFormat 1 10"}, {}},
        {"78", [&] { f.sigSetNoStop(true, 11); }, {"setNoStop 1 11"}, {}},
        {"79", [&] { f.sigSetPullups(true, 12); }, {"setPullups 1 12"}, {}},
        {"80", [&] { EXPECT_EQ(f.sigMaxTransferSize(13), 3333u); }, {"maxTransferSize 13"}, {}},
        {"81", [&] { f.sigSetWriteData("wd", 14); }, {"setWriteData wd 14"}, {}},
        {"82", [&] { f.sigWrite("tx", true, 15); }, {"write tx 1 15"}, {}},
        {"83",
         [&] {
             // The recorder's data and length come back through the flash model's signal.
             EXPECT_EQ(f.sigRead(&received, 9, 16), 2);
             EXPECT_EQ(received, "rx");
         },
         {"read 9 16"},
         {}},
        {"84", [&] { f.sigClearReadBuffer(17); }, {"clearReadBuffer 17"}, {}},
        {"85", [&] { f.sigSleep(5000000, 18); }, {"sleep 5000000 18"}, {}},
        {"86", [&] { f.sigBeginBatch(19); }, {"beginBatch 19"}, {}},
        {"87", [&] { f.sigCommitBatch(20); }, {"commitBatch 20"}, {}},
    });
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
