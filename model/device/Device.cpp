/*
 * The base adapter reserves 1024 bytes for its write and read strings and gives the I2C and batch
 * hooks empty defaults. It also turns a failing status into a closed adapter plus a
 * _DisconnectException carrying the library's text.
 */
#include "model/device/Device.h"

#include "model/device/DisconnectException.h"

namespace orvanta::kestrane::gui::model::device::_ {

namespace {
constexpr std::size_t INITIAL_BUFFER_CAPACITY = 1024;
}

_Device::_Device() {
    writeData.reserve(INITIAL_BUFFER_CAPACITY);
    readBuffer.reserve(INITIAL_BUFFER_CAPACITY);
}

_Device::~_Device() = default;

void _Device::setTenBitAddress(bool) {}
void _Device::setCombinedFormat(bool) {}
void _Device::setNoStop(bool) {}
void _Device::setPullups(bool) {}
void _Device::beginBatch() {}
void _Device::commitBatch() {}

void _Device::raiseDisconnect(int status) {
    const std::string message = statusText(status) + "; adapter disconnected.";
    close();
    throw _DisconnectException(message, SEVERITY_ERROR);
}

}  // namespace orvanta::kestrane::gui::model::device::_
