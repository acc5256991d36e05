/*
 * Drives serial EEPROMs through the adapter's I2C mode for _I2CAlgorithm, using the model's sig*
 * calls for the adapter at index. program cuts the data at every writeSize page boundary and sends
 * each page as address bytes followed by data, then sleeps for the part's write time. erase is
 * program with zeros. read selects the slave address, writes the start address, then reads in
 * chunks. Addresses beyond the address bytes are reached by OR-ing the block number, shifted by
 * pageShift, into the target's slave address. Both paths send a new slave address only when the
 * block changes.
 */
#include "model/flash/I2CAlgorithm.h"

#include <algorithm>

#include "data/ProgressCodes.h"
#include "model/flash/FlashException.h"
#include "model/flash/FlashModel.h"

namespace orvanta::kestrane::gui::model::flash::_ {

namespace {

constexpr std::uint64_t I2C_READ_CHUNK = 32768;  // within the adapters' 16-bit counts
constexpr std::int64_t I2C_WAIT_SHORTENING_NS = 2500000;

}  // namespace

// The block is whatever lies above the address bytes. With addressWidth 1 the shift is 8, so 0x2A5
// is block 2. A shift of 32 or more (width 4) would be undefined on a 32-bit value, so every
// address is then block 0.
std::uint32_t _I2CAlgorithm::blockOf(std::uint32_t address) const {
    const unsigned shift = 8u * part->addressWidth;
    return shift < 32 ? address >> shift : 0;
}

// Example: target 0x50, pageShift 1 and address 0x2A5 with addressWidth 1 give block 2, bits 4 and
// slave address 0x54. Only the low 16 bits are kept.
unsigned short _I2CAlgorithm::slaveAddressOf(std::uint32_t address) const {
    const std::uint64_t block = blockOf(address);
    const std::uint64_t bits = part->pageShift < 32 ? block << part->pageShift : 0;
    const std::uint64_t target = static_cast<std::uint32_t>(model->getTargetAddress());
    return static_cast<unsigned short>((target | bits) & 0xFFFF);
}

// Any _Exception from an adapter call skips the remaining settings and becomes false. The slave
// address starts as the plain target address; block bits are OR-ed in later by program and read.
bool _I2CAlgorithm::configure(int index) {
    try {
        model->sigReapplyBitrate(index);
        model->sigSetBusMode(DEVICE_MODE_I2C, index);
        model->sigSetSlaveAddress(static_cast<unsigned short>(model->getTargetAddress() & 0xFFFF), index);
        model->sigSetOutputEnable(true, index);
        model->sigSetTenBitAddress(false, index);
        model->sigSetCombinedFormat(false, index);
        model->sigSetNoStop(false, index);
        model->sigSetPullups(true, index);
    } catch (const data::_::_Exception&) {
        return false;
    }
    return true;
}

int _I2CAlgorithm::erase(std::uint32_t start, std::uint32_t length, std::vector<int>* progress, int index) {
    // Writes length zero bytes with asErase set, so the progress codes report an erase while the
    // bus sees ordinary page writes.
    return program(start, std::string(length, '\0'), true, progress, index, true);
}

int _I2CAlgorithm::program(std::uint32_t start, const std::string& data, bool, std::vector<int>* progress, int index,
                           bool asErase) {
    // end is 64-bit, so start plus size cannot wrap.
    const std::uint64_t end = std::uint64_t{start} + data.size();
    // The part needs writeTime after a page; the adapter's own transfer time
    // covers the rest, so the wait is shortened.
    const std::int64_t wait = std::max<std::int64_t>(0, std::int64_t{part->writeTime} * 1000 - I2C_WAIT_SHORTENING_NS);

    // Progress gets a begin code carrying the byte count, then a slot that holds the bytes written
    // so far.
    appendCodes(progress,
                {asErase ? PROGRAM_STATE_ERASE_BEGIN : PROGRAM_STATE_WRITE_BEGIN, static_cast<int>(data.size())});
    const std::size_t slot = appendSlot(progress);

    int status = FLASH_STATUS_SUCCESS;
    // A non-positive write size is reported through sigError rather than thrown, and the end code
    // below is still appended.
    if (part->writeSize <= 0) {
        model->sigError(_FlashException("Device write size is 0.  This is an error in the part file."), index);
        status = FLASH_STATUS_FAILED;
    } else {
        const std::uint64_t w = static_cast<std::uint64_t>(part->writeSize);
        try {
            bool haveBlock = false;
            std::uint32_t lastBlock = 0;
            std::uint64_t a = start;
            while (!cancelRequested && a < end) {
                // chunkEnd is the next multiple of writeSize, so no write crosses a page. With w
                // 16, start 10 and 30 bytes, the writes cover 10–16, 16–32 and 32–40.
                const std::uint64_t chunkEnd = std::min(w * (a / w + 1), end);
                const auto address = static_cast<std::uint32_t>(a);
                std::string command = addressBytes(address);
                // The slave address is sent before the first page and again only when a page lies
                // in a different block.
                if (!haveBlock || blockOf(address) != lastBlock) {
                    model->sigSetSlaveAddress(slaveAddressOf(address), index);
                    lastBlock = blockOf(address);
                    haveBlock = true;
                }
                command.append(data, static_cast<std::size_t>(a - start), static_cast<std::size_t>(chunkEnd - a));
                model->sigWrite(command, false, index);
                // The sleep follows every page, including the last, so the part's write time has
                // passed before program returns.
                model->sigSleep(static_cast<long>(wait), index);
                a = chunkEnd;
                setSlot(progress, slot, static_cast<std::int64_t>(a - start));
            }
        } catch (const data::_::_Exception&) {
            // Any _Exception from an adapter call ends the loop, and the result of failedStatus
            // becomes the return value.
            status = failedStatus(index);
        }
    }
    // A cancel outranks both success and failure. The loop also stops at its next test of the
    // flag.
    if (cancelRequested) status = FLASH_STATUS_ABORTED;
    appendCodes(progress, {asErase ? PROGRAM_STATE_ERASE_END : PROGRAM_STATE_WRITE_END, status});
    return status;
}

int _I2CAlgorithm::read(std::uint32_t start, std::uint32_t length, std::string* out, std::vector<int>* progress,
                        int index) {
    // read writes no begin or end progress codes, only its slot.
    if (!out) return FLASH_STATUS_FAILED;
    out->clear();
    out->reserve(length);

    int status = FLASH_STATUS_READ_SUCCESS;
    try {
        // The first address write sets the part's read position. Later chunks continue
        // sequentially without resending it unless the block changes.
        model->sigSetSlaveAddress(slaveAddressOf(start), index);
        model->sigWrite(addressBytes(start), false, index);
        std::uint32_t lastBlock = blockOf(start);
        const std::size_t slot = appendSlot(progress);

        const unsigned shift = 8u * part->addressWidth;
        const std::uint64_t end = std::uint64_t{start} + length;
        std::uint64_t a = start;
        while (!cancelRequested && a < end) {
            std::uint64_t n = std::min(end - a, I2C_READ_CHUNK);
            // Block splitting applies only when pageShift is nonzero. Example: addressWidth 1, a
            // 0x1F0 and a long read give n 16, so the next chunk starts at 0x200 in block 2 with
            // its own slave address and address write.
            if (part->pageShift != 0 && shift < 32) {
                // A chunk stops at the end of its block: the next block has its own slave address.
                if ((a >> shift) != ((a + n) >> shift))
                    n = (std::uint64_t{1} << shift) - (a % (std::uint64_t{1} << shift));
                const auto address = static_cast<std::uint32_t>(a);
                if (blockOf(address) != lastBlock) {
                    model->sigSetSlaveAddress(slaveAddressOf(address), index);
                    model->sigWrite(addressBytes(address), false, index);
                    lastBlock = blockOf(address);
                }
            }
            std::string chunk;
            model->sigRead(&chunk, static_cast<int>(n), index);
            // Both checks throw _FlashException, which the catch below turns into failedStatus.
            if (chunk.empty())
                throw _FlashException("Read returned zero bytes.  This may indicate a problem with the target.");
            // A short chunk would shift every later byte to a wrong address.
            if (chunk.size() < n)
                throw _FlashException(
                    "Read returned fewer bytes than requested.  This may indicate a problem with the target.");
            // Only n bytes are kept, even if the adapter answers with more.
            out->append(chunk, 0, static_cast<std::size_t>(n));
            a += n;
            setSlot(progress, slot, static_cast<std::int64_t>(a - start));
        }
    } catch (const data::_::_Exception&) {
        status = failedStatus(index);
    }
    // A cancel outranks a recorded failure here too.
    if (cancelRequested) status = FLASH_STATUS_ABORTED;
    return status;
}

}  // namespace orvanta::kestrane::gui::model::flash::_
