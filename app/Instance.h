#pragma once

#include <memory>

#include "model/device/DeviceModel.h"
#include "model/flash/FlashModel.h"
#include "ui/UserInterface.h"

namespace orvanta::kestrane::gui::app::_ {

// The application object: owns the user interface, the device model and the
// flash model, connects their signals once, loads the parts folder, and runs
// the user interface.
//
// Connections track their receivers' lifetimes (shared pointers), so a signal
// whose receiver is gone calls nothing; emission stays safe from several
// threads at once while the connections do not change.
class _Instance {
public:
    using UserInterface = ui::_::_UserInterface;
    using DeviceModel = model::device::_::_DeviceModel;
    using FlashModel = model::flash::_::_FlashModel;

    // The user interface of the kind (null counts as ""). Raises
    // _NoUserInterfaceException before any model is built when this build has
    // no user interface of that kind.
    explicit _Instance(const char* kind);
    // With a user interface made elsewhere (a headless one, for tests).
    explicit _Instance(std::shared_ptr<UserInterface> userInterface);
    // Cancels running workers and waits for them, then releases the flash
    // model, the device model and the user interface, in that order.
    virtual ~_Instance();

    _Instance(const _Instance&) = delete;
    _Instance& operator=(const _Instance&) = delete;

    // The user interface's run with the arguments left after the options.
    virtual int run(int argc, char** argv);

private:
    void build();
    void connectSignals();
    void release();

    std::shared_ptr<UserInterface> userInterface;
    std::shared_ptr<DeviceModel> deviceModel;
    std::shared_ptr<FlashModel> flashModel;
};

}  // namespace orvanta::kestrane::gui::app::_
