#include "app/Instance.h"

#include <string>
#include <utility>

#include "app/NoUserInterfaceException.h"
#include "app/SignalWiring.h"

namespace orvanta::kestrane::gui::app::_ {

_Instance::_Instance(const char* kind) {
    const std::string text = kind ? kind : "";
    std::unique_ptr<UserInterface> made = UserInterface::create(text);
    // Nothing may be connected to or run on a user interface that is not
    // there: stop before the models are built.
    if (!made) throw _NoUserInterfaceException(text);
    userInterface = std::move(made);
    build();
}

_Instance::_Instance(std::shared_ptr<UserInterface> ui) {
    if (!ui) throw _NoUserInterfaceException("");
    userInterface = std::move(ui);
    build();
}

_Instance::~_Instance() { release(); }

int _Instance::run(int argc, char** argv) { return userInterface->run(argc, argv); }

void _Instance::build() {
    try {
        deviceModel = std::make_shared<DeviceModel>();
        flashModel = std::make_shared<FlashModel>();
        connectSignals();
        // Every report of the parts folder reaches the user interface's queue.
        flashModel->loadPartsFolder();
    } catch (...) {
        release();
        throw;
    }
}

void _Instance::release() {
    // A worker must not outlive the adapters or the models it uses: cancel
    // what runs; the flash model waits for its workers when it is destroyed,
    // while the device model and the user interface are still there.
    if (flashModel && flashModel->getRunningCount() > 0) flashModel->cancelOperations();
    flashModel.reset();
    deviceModel.reset();
    userInterface.reset();
}

void _Instance::connectSignals() { app::_::connectSignals(userInterface, deviceModel, flashModel); }

}  // namespace orvanta::kestrane::gui::app::_
