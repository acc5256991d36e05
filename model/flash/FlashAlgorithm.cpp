/*
 * Shared helpers for every programming algorithm: default checks, address encoding from the part's
 * page size, progress reporting through the owning model, and turning a caught exception into a
 * status. The encoders store one computed number big-endian. Their byte-string forms wrap them in
 * a zero-filled string of the part's address width. The progress helpers do nothing when no list
 * is given.
 */
#include "model/flash/FlashAlgorithm.h"

#include <algorithm>
#include <limits>

#include "data/NotConnectedException.h"
#include "data/ProgressCodes.h"
#include "model/flash/FlashException.h"
#include "model/flash/FlashModel.h"

namespace orvanta::kestrane::gui::model::flash::_ {

namespace {

// Writes the low count bytes of value, most significant first: 0x1234 with count 3 gives 00 12 34.
// Any higher bytes are dropped, and count 0 writes nothing.
void storeBigEndian(std::uint64_t value, unsigned char* buffer, std::uint8_t count) {
    for (int i = count - 1; i >= 0; --i) {
        buffer[i] = static_cast<unsigned char>(value & 0xFF);
        value >>= 8;
    }
}

}  // namespace

_FlashAlgorithm::_FlashAlgorithm(const _FlashDevice* part, _FlashModel* model) : model(model), part(part) {}

_FlashAlgorithm::~_FlashAlgorithm() = default;

int _FlashAlgorithm::checkTarget(int) { return FLASH_STATUS_SUCCESS; }

bool _FlashAlgorithm::isEraseRangeMisaligned(std::uint32_t, std::uint32_t) { return false; }

unsigned _FlashAlgorithm::pageBits() const {
    // A write size of 0 or less gives 0 bits. A size of 64 gives 6, and 100 gives 7, since 128 is
    // the first power of two not below it.
    unsigned bits = 0;
    const std::uint64_t size = part->writeSize > 0 ? static_cast<std::uint64_t>(part->writeSize) : 0;
    while ((std::uint64_t{1} << bits) < size) ++bits;
    return bits;
}

void _FlashAlgorithm::encodeAddress(std::uint32_t address, unsigned char* buffer, std::uint8_t count) const {
    if (part->writeSize <= 0) return;
    const std::uint64_t w = static_cast<std::uint64_t>(part->writeSize);
    // With a 100-byte page, p is 7, so address 250 becomes (2 << 7) | 50 = 306. For a power-of-two
    // page the result equals the address.
    storeBigEndian(((address / w) << pageBits()) | (address % w), buffer, count);
}

void _FlashAlgorithm::encodePageAddress(std::uint32_t address, unsigned char* buffer, std::uint8_t count) const {
    if (part->writeSize <= 0) return;
    const std::uint64_t w = static_cast<std::uint64_t>(part->writeSize);
    storeBigEndian((address / w) << pageBits(), buffer, count);
}

void _FlashAlgorithm::encodeBufferOffset(std::uint32_t address, unsigned char* buffer, std::uint8_t count) const {
    if (part->writeSize <= 0) return;
    storeBigEndian(address % static_cast<std::uint64_t>(part->writeSize), buffer, count);
}

std::string _FlashAlgorithm::addressBytes(std::uint32_t address) const {
    // Zero-filled first, so when the encoder stores nothing the result is addressWidth zero bytes.
    std::string bytes(part->addressWidth, '\0');
    encodeAddress(address, reinterpret_cast<unsigned char*>(bytes.data()), part->addressWidth);
    return bytes;
}

std::string _FlashAlgorithm::pageAddressBytes(std::uint32_t address) const {
    std::string bytes(part->addressWidth, '\0');
    encodePageAddress(address, reinterpret_cast<unsigned char*>(bytes.data()), part->addressWidth);
    return bytes;
}

std::string _FlashAlgorithm::bufferOffsetBytes(std::uint32_t address) const {
    std::string bytes(part->addressWidth, '\0');
    encodeBufferOffset(address, reinterpret_cast<unsigned char*>(bytes.data()), part->addressWidth);
    return bytes;
}

void _FlashAlgorithm::appendCodes(std::vector<int>* progress, std::initializer_list<int> codes) {
    if (progress) model->appendProgress(progress, codes);
}

std::size_t _FlashAlgorithm::appendSlot(std::vector<int>* progress) {
    return progress ? model->appendProgressSlot(progress) : 0;
}

void _FlashAlgorithm::setSlot(std::vector<int>* progress, std::size_t position, std::int64_t value) {
    if (!progress) return;
    // 3000000000 is stored as 2147483647, and a negative value as 0.
    const std::int64_t clamped = std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max());
    model->setProgressSlot(progress, position, static_cast<int>(clamped));
}

int _FlashAlgorithm::failedStatus(int index) {
    try {
        // Rethrows the exception being handled; with none active this calls std::terminate.
        // Handlers are tried in order, so _FlashException, being a kind of _Exception, must come
        // first. Anything that is not an _Exception leaves unhandled.
        throw;
    } catch (const _FlashException& error) {
        model->sigError(error, index);
    } catch (const data::_::_NotConnectedException&) {
        throw;  // the worker reports it
    } catch (const data::_::_Exception&) {
        // Reported by the device model.
    }
    return FLASH_STATUS_FAILED;
}

}  // namespace orvanta::kestrane::gui::model::flash::_
