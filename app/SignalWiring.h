/*
 * Wires the user interface, the device model and the flash model together with Boost.Signals2
 * connections. callOn turns a member function into a generic slot, connectTracked ties that slot
 * to its receiver's shared pointer, and connectSignals makes the 87 connections in five groups:
 * the user interface's requests and queries, its own progress notifications, the device model's
 * notifications, the flash model's questions and notifications, and the flash model's device
 * requests. The shared pointers are only tracked; the slots call through raw pointers taken at the
 * start. A second call would connect every slot again, so each emission would run it twice.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace orvanta::kestrane::gui::app::_ {

namespace wiring {

// A slot that calls `method` on `object` (virtually, when it is virtual) with
// the signal's arguments.
template <typename Object, typename Method>
auto callOn(Object* object, Method method) {
    // Captures the object pointer and the member pointer by value; decltype(auto) hands back
    // exactly what the method returns, so a query signal such as sigGetLibraryVersion or
    // sigMaxTransferSize passes the method's result to its combiner, and a void method gives a
    // void slot.
    return [object, method](auto&&... arguments) -> decltype(auto) {
        // The arguments keep their value category; their conversion to the method's parameter
        // types happens at this call, so a mismatch shows up as a compile error inside this
        // lambda.
        return (object->*method)(std::forward<decltype(arguments)>(arguments)...);
    };
}

// Appends a connection that ends when the receiver is destroyed. signals2's
// trackable base is not safe while other threads emit; a tracked shared
// pointer is, and it keeps the receiver alive while its slot runs.
template <typename Signal, typename Receiver, typename Function>
void connectTracked(Signal& signal, const std::shared_ptr<Receiver>& receiver, Function function) {
    // The connection handle that connect returns is dropped, so a connection made here ends only
    // when its tracked receiver expires or the signal itself is destroyed.
    typename Signal::slot_type slot(std::move(function));
    // The receiver is held as a weak pointer, so between emissions it does not keep the receiver
    // alive; once it has expired the slot is skipped and the connection dropped.
    slot.track_foreign(receiver);
    signal.connect(slot);
}

}  // namespace wiring

// Every connection between the user interface, the device model and the
// flash model, in this order and made once. A template over the three types
// so that tests can wire recording stand-ins exactly as the program wires
// the real objects.
template <typename UserInterface, typename DeviceModel, typename FlashModel>
void connectSignals(const std::shared_ptr<UserInterface>& UI, const std::shared_ptr<DeviceModel>& DM,
                    const std::shared_ptr<FlashModel>& FM) {
    using wiring::callOn;
    using wiring::connectTracked;
    // Each slot below captures one of these raw pointers and must track the shared pointer of that
    // same object; pairing dm with UI, say, would let the slot run after the device model is gone.
    // All three must be non-null, since their signals are reached through them at once.
    auto* const ui = UI.get();
    auto* const dm = DM.get();
    auto* const fm = FM.get();

    // The user's requests and queries.
    connectTracked(ui->sigFindAdapters, DM, callOn(dm, &DeviceModel::findAdapters));                         // 1
    // Adapter queries and settings go to the device model, part and operation requests to the
    // flash model.
    connectTracked(ui->sigProbeAdapter, DM, callOn(dm, &DeviceModel::probeAdapter));                         // 2
    connectTracked(ui->sigGetRequiredLibraryVersion, DM, callOn(dm, &DeviceModel::requiredLibraryVersion));  // 3
    connectTracked(ui->sigGetLibraryVersion, DM, callOn(dm, &DeviceModel::libraryVersion));                  // 4
    connectTracked(ui->sigIsAdapterConnected, DM, callOn(dm, &DeviceModel::isAdapterConnected));             // 5
    connectTracked(ui->sigGetAdapterInfo, DM, callOn(dm, &DeviceModel::adapterInfo));                        // 6
    connectTracked(ui->sigConnectAdapters, DM, callOn(dm, &DeviceModel::connectAdapters));                   // 7
    connectTracked(ui->sigDisconnectAdapter, DM, callOn(dm, &DeviceModel::disconnectAdapter));               // 8
    connectTracked(ui->sigDisconnectAllAdapters, DM, callOn(dm, &DeviceModel::disconnectAllAdapters));       // 9
    connectTracked(ui->sigReapplyBitrate, DM, callOn(dm, &DeviceModel::reapplyBitrate));                     // 10
    // The running count comes from the flash model, which runs the workers, not from the device
    // model.
    connectTracked(ui->sigGetRunningCount, FM, callOn(fm, &FlashModel::getRunningCount));                    // 11
    connectTracked(ui->sigGetBusMode, DM, callOn(dm, &DeviceModel::getBusMode));                             // 12
    connectTracked(ui->sigSetBitrate, DM, callOn(dm, &DeviceModel::setBitrate));                             // 13
    // A quit request goes to the flash model; the user interface's quit is connected only to the
    // flash model's sigQuit (62).
    connectTracked(ui->sigRequestQuit, FM, callOn(fm, &FlashModel::requestQuit));                            // 14
    connectTracked(ui->sigHasPartialSectors, FM, callOn(fm, &FlashModel::hasPartialSectors));                // 15
    connectTracked(ui->sigGetCapacity, FM, callOn(fm, &FlashModel::getCapacity));                            // 16
    connectTracked(ui->sigGetPageSelectMask, FM, callOn(fm, &FlashModel::getPageSelectMask));                // 17
    connectTracked(ui->sigGetManufacturerName, FM, callOn(fm, &FlashModel::getManufacturerName));            // 18
    connectTracked(ui->sigGetMaxBitrate, FM, callOn(fm, &FlashModel::getMaxBitrate));                        // 19
    connectTracked(ui->sigGetTargetAddress, FM, callOn(fm, &FlashModel::getTargetAddress));                  // 20
    connectTracked(ui->sigSetTargetAddress, FM, callOn(fm, &FlashModel::setTargetAddress));                  // 21
    connectTracked(ui->sigRequiresEraseBeforeWrite, FM, callOn(fm, &FlashModel::requiresEraseBeforeWrite));  // 22
    connectTracked(ui->sigListParts, FM, callOn(fm, &FlashModel::listParts));                                // 23
    connectTracked(ui->sigLoadPartFile, FM, callOn(fm, &FlashModel::loadPartFile));                          // 24
    connectTracked(ui->sigSelectPart, FM, [fm](const std::string& name) { fm->selectPart(name); });          // 25
    connectTracked(ui->sigClearPart, FM, callOn(fm, &FlashModel::clearPart));                                // 26
    connectTracked(ui->sigConfigureAdapter, FM, callOn(fm, &FlashModel::configureAdapter));                  // 27
    connectTracked(ui->sigCheckTarget, FM, callOn(fm, &FlashModel::checkTarget));                            // 28
    connectTracked(ui->sigSetDataImage, FM, callOn(fm, &FlashModel::setDataImage));                          // 29
    connectTracked(ui->sigProgram, FM, callOn(fm, &FlashModel::program));                                    // 30
    connectTracked(ui->sigVerify, FM, callOn(fm, &FlashModel::verify));                                      // 31
    connectTracked(ui->sigErase, FM, callOn(fm, &FlashModel::erase));                                        // 32
    connectTracked(ui->sigRead, FM, callOn(fm, &FlashModel::read));                                          // 33
    connectTracked(ui->sigCancelOperations, FM, callOn(fm, &FlashModel::cancelOperations));                  // 34
    connectTracked(ui->sigGetProgress, FM, callOn(fm, &FlashModel::getProgress));                            // 35
    // Here the signal's arguments reach setTargetPower as they are; the flash model's request (73)
    // passes a bool and is converted first.
    connectTracked(ui->sigSetTargetPower, DM, callOn(dm, &DeviceModel::setTargetPower));                     // 36
    connectTracked(ui->sigGetTargetPower, DM, callOn(dm, &DeviceModel::getTargetPower));                     // 37

    // The progress dispatch's notifications, back to the user interface itself.
    connectTracked(ui->sigOperationBegin, UI, callOn(ui, &UserInterface::onOperationBegin));          // 38
    connectTracked(ui->sigOperationEnd, UI, callOn(ui, &UserInterface::onOperationEnd));              // 39
    connectTracked(ui->sigOperationProgress, UI, callOn(ui, &UserInterface::onOperationProgress));    // 40
    connectTracked(ui->sigOperationsComplete, UI, callOn(ui, &UserInterface::onOperationsComplete));  // 41

    // The device model's notifications.
    connectTracked(dm->sigAdapterConnected, UI, callOn(ui, &UserInterface::onAdapterConnected));            // 42
    connectTracked(dm->sigAdapterRemoved, UI, callOn(ui, &UserInterface::onAdapterRemoved));                // 43
    // Adapter errors and flash errors (64) both go to queueMessage, while connection errors (45)
    // go to reportMessage.
    connectTracked(dm->sigAdapterError, UI, callOn(ui, &UserInterface::queueMessage));                      // 44
    connectTracked(dm->sigConnectError, UI, callOn(ui, &UserInterface::reportMessage));                     // 45
    connectTracked(dm->sigBusModeChanged, UI, callOn(ui, &UserInterface::onBusModeChanged));                // 46
    connectTracked(dm->sigSlaveAddressChanged, UI, callOn(ui, &UserInterface::onSlaveAddressChanged));      // 47
    connectTracked(dm->sigSpiModeChanged, UI, callOn(ui, &UserInterface::onSpiModeChanged));                // 48
    connectTracked(dm->sigBitorderChanged, UI, callOn(ui, &UserInterface::onBitorderChanged));              // 49
    connectTracked(dm->sigTargetPowerChanged, UI, callOn(ui, &UserInterface::onTargetPowerChanged));        // 50
    connectTracked(dm->sigBitrateChanged, UI, callOn(ui, &UserInterface::onBitrateChanged));                // 51
    connectTracked(dm->sigSsPolarityChanged, UI, callOn(ui, &UserInterface::onSsPolarityChanged));          // 52
    connectTracked(dm->sigOutputEnableChanged, UI, callOn(ui, &UserInterface::onOutputEnableChanged));      // 53
    connectTracked(dm->sigTenBitAddressChanged, UI, callOn(ui, &UserInterface::onTenBitAddressChanged));    // 54
    connectTracked(dm->sigCombinedFormatChanged, UI, callOn(ui, &UserInterface::onCombinedFormatChanged));  // 55
    connectTracked(dm->sigNoStopChanged, UI, callOn(ui, &UserInterface::onNoStopChanged));                  // 56
    connectTracked(dm->sigPullupsChanged, UI, callOn(ui, &UserInterface::onPullupsChanged));                // 57

    // The flash model's questions and notifications.
    connectTracked(fm->sigConfirmQuit, UI, callOn(ui, &UserInterface::confirmQuit));            // 58
    connectTracked(fm->sigConfirmAbort, UI, callOn(ui, &UserInterface::confirmAbort));          // 59
    connectTracked(fm->sigCancelOperations, UI, callOn(ui, &UserInterface::cancelOperations));  // 60
    // Every adapter is closed before the user interface goes.
    connectTracked(fm->sigQuit, DM, callOn(dm, &DeviceModel::closeAll));                  // 61
    connectTracked(fm->sigQuit, UI, callOn(ui, &UserInterface::quit));                    // 62
    // The flash model reaches the same reapplyBitrate as the user interface's request (10).
    connectTracked(fm->sigReapplyBitrate, DM, callOn(dm, &DeviceModel::reapplyBitrate));  // 63
    connectTracked(fm->sigError, UI, callOn(ui, &UserInterface::queueMessage));           // 64
    connectTracked(fm->sigPartSelected, UI, callOn(ui, &UserInterface::onPartSelected));  // 65
    connectTracked(fm->sigPartCleared, UI, callOn(ui, &UserInterface::onPartCleared));    // 66
    // The int is narrowed to unsigned short, which keeps it modulo 65536: 0x50 stays 0x50, while
    // 0x10050 would arrive as 0x0050.
    connectTracked(fm->sigTargetAddressChanged, UI, [ui](int address) {                   // 67
        ui->onTargetAddressChanged(static_cast<unsigned short>(address));
    });

    // The flash model's device requests, each with the adapter index last.
    connectTracked(fm->sigSetBusMode, DM, callOn(dm, &DeviceModel::setBusMode));            // 68
    connectTracked(fm->sigSetSlaveAddress, DM, callOn(dm, &DeviceModel::setSlaveAddress));  // 69
    connectTracked(fm->sigSetSpiMode, DM, callOn(dm, &DeviceModel::setSpiMode));            // 70
    connectTracked(fm->sigSetBitorder, DM, callOn(dm, &DeviceModel::setBitorder));          // 71
    connectTracked(fm->sigSetSsPolarity, DM, callOn(dm, &DeviceModel::setSsPolarity));      // 72
    // true becomes 1 and false 0, with the index passed on: a request (true, 2) calls
    // setTargetPower(1, 2).
    connectTracked(fm->sigSetTargetPower, DM, [dm](bool on, int index) {                    // 73
        dm->setTargetPower(static_cast<unsigned char>(on ? 1 : 0), index);
    });
    connectTracked(fm->sigSetOutputEnable, DM, callOn(dm, &DeviceModel::setOutputEnable));            // 74
    // Forwards the bitrate and the index as ints to setBitrate, the method that the user
    // interface's sigSetBitrate (13) reaches through a member pointer.
    connectTracked(fm->sigSetBitrate, DM, [dm](int kHz, int index) { dm->setBitrate(kHz, index); });  // 75
    connectTracked(fm->sigSetTenBitAddress, DM, callOn(dm, &DeviceModel::setTenBitAddress));          // 76
    connectTracked(fm->sigSetCombinedFormat, DM, callOn(dm, &DeviceModel::setCombinedFormat));        // 77
    connectTracked(fm->sigSetNoStop, DM, callOn(dm, &DeviceModel::setNoStop));                        // 78
    connectTracked(fm->sigSetPullups, DM, callOn(dm, &DeviceModel::setPullups));                      // 79
    connectTracked(fm->sigMaxTransferSize, DM, callOn(dm, &DeviceModel::maxTransferSize));            // 80
    connectTracked(fm->sigSetWriteData, DM, callOn(dm, &DeviceModel::setWriteData));                  // 81
    connectTracked(fm->sigWrite, DM, callOn(dm, &DeviceModel::write));                                // 82
    connectTracked(fm->sigRead, DM, callOn(dm, &DeviceModel::read));                                  // 83
    connectTracked(fm->sigClearReadBuffer, DM, callOn(dm, &DeviceModel::clearReadBuffer));            // 84
    connectTracked(fm->sigSleep, DM, callOn(dm, &DeviceModel::sleep));                                // 85
    connectTracked(fm->sigBeginBatch, DM, callOn(dm, &DeviceModel::beginBatch));                      // 86
    connectTracked(fm->sigCommitBatch, DM, callOn(dm, &DeviceModel::commitBatch));                    // 87
}

}  // namespace orvanta::kestrane::gui::app::_
