/*
 * Drives SPI flash and SPI EEPROM parts for _SPIFlashAlgorithm through the model's sig* calls for
 * the adapter at index; every instruction, size and timing comes from the part description. erase
 * and program start with checkTarget and clearBlockProtect, then loop over sectors or pages,
 * sending each command after enableWrite and following it with waitWhileBusy. waitWhileBusy polls
 * the status register, or sleeps when the part cannot be polled. All three operations call
 * checkTarget after each sector, page or chunk, so a part lost mid-operation fails the operation.
 * program may call erase first, and on EEPROMs erase calls program with zeros.
 */
#include "model/flash/SPIFlashAlgorithm.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "data/ProgressCodes.h"
#include "model/flash/FlashException.h"
#include "model/flash/FlashModel.h"

namespace orvanta::kestrane::gui::model::flash::_ {

namespace {

using data::_::_Exception;

// Upper bound on data bytes per read transfer. It is lowered further when the adapter's transfer
// limit minus the command header is smaller.
constexpr std::uint64_t READ_CHUNK = 40960;
// A polled wait gets at least 20 ms before it can time out, so parts with a tiny or zero time are
// still polled.
constexpr std::uint64_t MINIMUM_POLLED_TIMEOUT_US = 20000;
// Every wait sleeps in slices of at most this long and tests the cancel flag
// between them, so a cancel is honoured within one slice.
constexpr std::uint64_t SLEEP_SLICE_US = 100000;
constexpr std::int64_t SLEEP_SLICE_NS = SLEEP_SLICE_US * 1000;
// Poll delays are capped at the int32 maximum in nanoseconds, about 2.147 s.
constexpr std::int64_t MAXIMUM_POLL_NS = std::numeric_limits<std::int32_t>::max();
// Time-out, in microseconds, for the status-register write that clears block protection.
constexpr std::uint64_t BLOCK_PROTECT_TIMEOUT_US = 100000;

const char* const MESSAGE_NOT_CONNECTED =
    "Could not verify a connection to the target device.  Please check that the device is connected and is powered.";
const char* const MESSAGE_BUSY =
    "Target device busy bit is set.  This may be due to a previous operation that was cancelled.";
const char* const MESSAGE_LOST_CONNECTION = "Target connection could not be verified.";
const char* const MESSAGE_SHORT_READ =
    "Read returned fewer bytes than requested.  This may indicate a problem with the target.";

// Wall-clock microseconds, counted in milliseconds as the busy wait needs them.
std::int64_t nowMicroseconds() {
    using namespace std::chrono;
    // steady_clock never runs backward, so elapsed times stay non-negative. The resolution stays 1
    // ms even though the unit is microseconds.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() * 1000;
}

// Poll delay after a page program: a fifth of the write time, less 2 ms.
std::int64_t pagePoll(std::int32_t writeTime) {
    // writeTime is in microseconds, so ×200 gives a fifth of it in nanoseconds. writeTime 50000
    // gives 10,000,000 ns and an 8 ms poll; 10000 or less gives 0.
    const std::int64_t raw = std::int64_t{writeTime} * 200;
    return raw <= 2000000 ? 0 : std::min(raw - 2000000, MAXIMUM_POLL_NS);
}

// Poll delay after an erase, from its raw value: less 1 ms.
std::int64_t erasePoll(std::int64_t raw) { return raw <= 1000000 ? 0 : std::min(raw, MAXIMUM_POLL_NS) - 1000000; }

}  // namespace

// readStatusCommand is the instruction plus one zero byte, because the status is clocked back
// during that second byte. The two enable commands are one-byte instructions.
_SPIFlashAlgorithm::_SPIFlashAlgorithm(const _FlashDevice* part, _FlashModel* model)
    : _FlashAlgorithm(part, model), readStatusCommand{static_cast<char>(part->readStatusRegisterInstruction), '\0'},
      writeEnableCommand(1, static_cast<char>(part->writeEnableInstruction)),
      writeStatusEnableCommand(1, static_cast<char>(part->writeStatusRegisterEnableInstruction)) {}

// Polling needs both a status instruction and a busy bit. Without them every wait is a pure sleep.
bool _SPIFlashAlgorithm::statusPolling() const {
    return part->readStatusRegisterInstruction != 0 && part->deviceBusyBit != 0;
}

// A zero mask accepts every status. Otherwise the masked bits must equal deviceConnectedBits; for
// example, mask 0xC0 with bits 0x00 rejects a floating 0xFF.
bool _SPIFlashAlgorithm::isConnected(unsigned char status) const {
    return part->deviceConnectedMask == 0 || (status & part->deviceConnectedMask) == part->deviceConnectedBits;
}

// Ready means the busy bit's state equals busyBitPolarity. With polarity false a clear bit is
// ready; with true a set bit is.
bool _SPIFlashAlgorithm::isReady(unsigned char status) const {
    return ((status & part->deviceBusyBit) != 0) == part->busyBitPolarity;
}

// Copies the address bit just above the address bytes into bit 3 of the instruction. With
// addressWidth 1 the shift is 5, so address 0x1A0 turns instruction 0x03 into 0x0B. For width 0
// the unsigned subtraction wraps, the shift exceeds 63 and no bit is set. For width 4 it picks bit
// 32, which a 32-bit address never has.
unsigned char _SPIFlashAlgorithm::withNinthBit(unsigned char instruction, std::uint32_t address) const {
    const unsigned shift = 8u * part->addressWidth - 3u;
    const std::uint64_t bit = shift < 64 ? (std::uint64_t{address} >> shift) & 0x08 : 0;
    return static_cast<unsigned char>(instruction | bit);
}

// Stale bytes are cleared first, so the two bytes read back belong to this command; byte 0 answers
// the instruction itself. Returns false only on a short answer; adapter exceptions pass through.
bool _SPIFlashAlgorithm::readStatus(int index, unsigned char& status) {
    model->sigClearReadBuffer(index);
    model->sigWrite(readStatusCommand, true, index);
    std::string response;
    model->sigRead(&response, 2, index);
    if (response.size() < 2) return false;
    status = static_cast<unsigned char>(response[1]);
    return true;
}

// Any _Exception turns into false and skips the remaining settings.
bool _SPIFlashAlgorithm::configure(int index) {
    try {
        model->sigReapplyBitrate(index);
        model->sigSetBusMode(DEVICE_MODE_SPI, index);
        model->sigSetSpiMode(SPI_MODE_0, index);
        model->sigSetBitorder(BITORDER_NORMAL, index);
        model->sigSetSsPolarity(true, index);
        model->sigSetOutputEnable(true, index);
        model->sigSetSlaveAddress(1, index);
    } catch (const _Exception&) {
        return false;
    }
    return true;
}

// Reports a problem only by throwing, so its return value is always FLASH_STATUS_SUCCESS.
// Identification runs only when both an ID instruction and an expected ID exist; the status check
// runs only when a status instruction exists.
int _SPIFlashAlgorithm::checkTarget(int index) {
    if (part->addressWidth == 0) throw _FlashException("Device address size is 0.  This is an error in the part file.");
    bool connected = true;
    if (part->readDeviceIdInstruction != 0 && !part->expectedDeviceId.empty()) {
        // The ID command is the instruction followed by one zero byte per expected ID byte. The ID
        // is compared from response byte 1 onward.
        const std::size_t n = part->expectedDeviceId.size();
        model->sigClearReadBuffer(index);
        std::string command(1, static_cast<char>(part->readDeviceIdInstruction));
        command.append(n, '\0');
        model->sigWrite(command, true, index);
        std::string response;
        model->sigRead(&response, static_cast<int>(n + 1), index);
        // A short answer is a missing part: only the bytes received are compared.
        connected = response.size() == n + 1 && response.compare(1, n, part->expectedDeviceId) == 0;
    }
    if (part->readStatusRegisterInstruction != 0) {
        unsigned char status = 0;
        // An unreadable status or a failed mask means not connected. A busy part with a matching
        // ID, or with any status other than 0xFF, throws MESSAGE_BUSY. A busy reading of 0xFF
        // after a failed ID falls through to MESSAGE_NOT_CONNECTED.
        if (!readStatus(index, status) || !isConnected(status)) {
            connected = false;
        } else if (part->deviceBusyBit != 0 && !isReady(status)) {
            // A busy part answers nothing but its status, so a failed
            // identification proves no missing part; a bus that floats high
            // (0xFF) proves no busy one.
            if (connected || status != 0xFF) throw _FlashException(MESSAGE_BUSY);
        }
    }
    if (!connected) throw _FlashException(MESSAGE_NOT_CONNECTED);
    return FLASH_STATUS_SUCCESS;
}

// A part without a write-enable instruction gets nothing. When the part names enable bits and has
// a status read, the enable is confirmed through the status. Otherwise the instruction is sent
// unconfirmed.
void _SPIFlashAlgorithm::enableWrite(int index) {
    if (part->writeEnableInstruction == 0) return;
    model->sigClearReadBuffer(index);
    if (part->writeEnableBits != 0 && part->readStatusRegisterInstruction != 0) {
        model->sigBeginBatch(index);
        model->sigWrite(writeEnableCommand, true, index);
        model->sigWrite(readStatusCommand, true, index);
        model->sigCommitBatch(index);
        std::string response;
        // Byte 0 answers the enable, byte 1 the status instruction, and byte 2 is the status.
        model->sigRead(&response, 3, index);
        // A bus without a powered chip floats high: 0xFF has every enable bit
        // set but confirms nothing.
        const auto status = response.size() < 3 ? 0xFF : static_cast<unsigned char>(response[2]);
        if (status == 0xFF || (status & part->writeEnableBits) == 0)
            throw _FlashException("Could not enable writing to target.");
    } else {
        model->sigWrite(writeEnableCommand, true, index);
    }
}

// Waits until the part is ready. poll is the delay before each status read, in nanoseconds;
// timeout is in microseconds. progress, slot, step and cap let a long wait advance the slot by
// step on each round, never past cap.
void _SPIFlashAlgorithm::waitWhileBusy(int index, std::int64_t poll, std::uint64_t timeout, std::vector<int>* progress,
                                       std::size_t slot, std::int64_t step, std::int64_t cap) {
    const bool polling = statusPolling();
    // With neither progress nor polling, poll is ignored and the whole timeout is slept. Each
    // slice is its own batch, so a cancel can stop the wait between slices.
    if (!progress && !polling) {
        // Nothing to ask the part: sleep the time-out away, slice by slice.
        std::uint64_t remaining = timeout;
        while (remaining != 0 && !cancelRequested) {
            const std::uint64_t piece = std::min(remaining, SLEEP_SLICE_US);
            model->sigBeginBatch(index);
            model->sigSleep(static_cast<long>(piece * 1000), index);
            model->sigCommitBatch(index);
            remaining -= piece;
        }
        return;
    }

    poll = std::max<std::int64_t>(poll, 0);
    // Example: a polled part with writeTime 0 still gets 20 ms before timing out.
    timeout = std::max(timeout, MINIMUM_POLLED_TIMEOUT_US);
    const std::int64_t t0 = nowMicroseconds();
    auto timedOut = [&] {
        return static_cast<std::uint64_t>(std::max<std::int64_t>(0, nowMicroseconds() - t0)) > timeout;
    };

    if (cancelRequested) return;
    std::int64_t done = 0;
    bool grace = true;
    // The first time-out only clears grace. One more poll follows, and only a busy answer after
    // that throws, so a part that becomes ready right at the limit is not failed.
    for (;;) {
        if (progress) {
            done = std::min(done + step, cap);
            setSlot(progress, slot, done);
        }
        // With progress but no polling, each round sleeps poll and the wait returns once timeout
        // has passed, treating the part as done.
        if (!polling) {
            for (std::int64_t left = poll; !cancelRequested;) {
                const std::int64_t piece = std::min(left, SLEEP_SLICE_NS);
                model->sigSleep(static_cast<long>(piece), index);
                left -= piece;
                if (left <= 0) break;
            }
            if (timedOut()) return;
        } else {
            // A long delay (up to 2.1 s for a chip erase) is slept slice by
            // slice; the last slice travels with the status command.
            std::int64_t left = poll;
            // Example: a poll of 250 ms sleeps two 100 ms slices alone, then 50 ms batched with
            // the status read.
            for (; left > SLEEP_SLICE_NS; left -= SLEEP_SLICE_NS) {
                model->sigBeginBatch(index);
                model->sigSleep(static_cast<long>(SLEEP_SLICE_NS), index);
                model->sigCommitBatch(index);
                if (cancelRequested) return;
            }
            model->sigClearReadBuffer(index);
            model->sigBeginBatch(index);
            model->sigSleep(static_cast<long>(left), index);
            model->sigWrite(readStatusCommand, true, index);
            model->sigCommitBatch(index);
            std::string response;
            model->sigRead(&response, 2, index);
            // A short answer or a failed connection mask throws instead of polling on.
            if (response.size() < 2) throw _FlashException(MESSAGE_LOST_CONNECTION);
            const auto status = static_cast<unsigned char>(response[1]);
            if (!isConnected(status)) throw _FlashException(MESSAGE_LOST_CONNECTION);
            if (isReady(status)) return;
            if (timedOut()) {
                if (!grace) throw _FlashException("Timed out waiting for busy status.");
                grace = false;
            }
        }
        if (cancelRequested) return;
    }
}

// Returns at once when the part has no protect bits or cannot report them. Otherwise it sends the
// write-status enable, writes zero to the status register, waits, and re-reads the status to
// confirm every protect bit is clear.
void _SPIFlashAlgorithm::clearBlockProtect(int index) {
    if (part->blockProtectBits == 0 || part->readStatusRegisterInstruction == 0) return;
    unsigned char status = 0;
    if (!readStatus(index, status)) throw _FlashException(MESSAGE_LOST_CONNECTION);
    if ((status & part->blockProtectBits) == 0) return;
    if (part->writeStatusRegisterInstruction == 0)
        throw _FlashException(
            "Block protect bits set on device but unable to clear them because no Write Status Register "
            "instruction defined.");
    model->sigWrite(writeStatusEnableCommand, false, index);
    model->sigWrite(std::string{static_cast<char>(part->writeStatusRegisterInstruction), '\0'}, false, index);
    // writeStatusRegisterTime is in microseconds. The poll is that time in nanoseconds less 2 ms,
    // clamped to 0..MAXIMUM_POLL_NS.
    const std::int64_t poll =
        std::clamp<std::int64_t>(std::int64_t{part->writeStatusRegisterTime} * 1000 - 2000000, 0, MAXIMUM_POLL_NS);
    waitWhileBusy(index, poll, BLOCK_PROTECT_TIMEOUT_US, nullptr, 0, 0, 0);
    if (!readStatus(index, status)) throw _FlashException(MESSAGE_LOST_CONNECTION);
    if ((status & part->blockProtectBits) != 0)
        throw _FlashException("Cannot reset Block protect bits - make sure _W is high.");
}

// True when start or length is not a multiple of eraseSize; sizes 0 and 1 and an empty range never
// count. Example: with size 4096, start 4096 and length 8192 is aligned, but start 4100 is not.
bool _SPIFlashAlgorithm::isEraseRangeMisaligned(std::uint32_t start, std::uint32_t length) {
    if (part->eraseSize <= 1) return false;
    if (length == 0) return false;  // nothing to widen
    const auto size = static_cast<std::uint32_t>(part->eraseSize);
    return (start % size) + (length % size) != 0;
}

int _SPIFlashAlgorithm::erase(std::uint32_t start, std::uint32_t length, std::vector<int>* progress, int index) {
    // EEPROM parts are erased by writing zeros, reported with erase progress codes.
    if (part->deviceAlgorithm == DEVICE_ALGORITHM_SPI_EEPROM)
        return program(start, std::string(length, '\0'), true, progress, index, true);

    const std::uint64_t capacity = part->capacity > 0 ? static_cast<std::uint64_t>(part->capacity) : 0;
    const std::uint64_t sector = part->eraseSize > 0 ? static_cast<std::uint64_t>(part->eraseSize) : 0;
    const bool polling = statusPolling();
    // A chip erase replaces sector erases when the range starts in the first sector and reaches
    // into the last. Example: capacity 0x100000, sector 0x1000, start 0 and length 0xFF001 sum
    // with the sector to 0x100001, which qualifies; length 0xFF000 does not. It also needs a
    // nonzero erase-all time.
    const bool chip = part->hasEraseAll && start < sector && std::uint64_t{start} + length + sector > capacity &&
                      part->eraseAllTime != 0;

    std::uint64_t base, end, step, timeout;
    std::int64_t poll;
    if (chip) {
        base = 0;
        end = capacity;
        step = capacity;
        // Time-outs are the nominal times in microseconds, five times longer when polling, because
        // a polled wait ends as soon as the part is ready. An unpolled wait sleeps exactly the
        // nominal time.
        timeout = static_cast<std::uint64_t>(part->eraseAllTime) * (polling ? 5 : 1);
        // The chip poll is a 64th of eraseAllTime in nanoseconds, capped, less 1 ms. With step
        // capacity/64, the slot climbs roughly evenly through the nominal time and holds at 99%
        // until the part is ready.
        poll = erasePoll(std::int64_t{part->eraseAllTime} * 1000 / 64);
    } else {
        if (sector == 0) throw _FlashException("Device erase size is 0.  There is an error in the part file.");
        if (part->addressWidth == 0)
            throw _FlashException("Device address size is 0.  There is an error in the part file.");
        // Rounds out to whole sectors. Example: sector 4096, start 5000 and length 100 give base
        // 4096 and end 8192, one erase.
        base = start - start % sector;
        end = std::uint64_t{start} + length;
        if (end % sector != 0) end += sector - end % sector;
        // An empty range touches no sector, wherever it starts.
        if (length == 0) end = base;
        step = sector;
        timeout = static_cast<std::uint64_t>(std::max(part->eraseTime, 0)) * (polling ? 5 : 1);
        // A fifth of eraseTime in nanoseconds, less 1 ms. Example: eraseTime 400000 gives a 79 ms
        // poll.
        poll = erasePoll(std::int64_t{part->eraseTime} * 200);
    }
    const std::uint64_t total = end - base;

    appendCodes(progress, {PROGRAM_STATE_ERASE_BEGIN, static_cast<int>(total)});
    const std::size_t slot = appendSlot(progress);

    int status = FLASH_STATUS_SUCCESS;
    try {
        // Both calls throw into the catch below, so a missing or still-protected part fails before
        // any erase command is sent.
        checkTarget(index);
        clearBlockProtect(index);
        std::uint64_t a = base;
        while (!cancelRequested && a < end) {
            // Each erase command is preceded by its own write enable. Only the chip erase reports
            // progress during its wait.
            enableWrite(index);
            std::string command;
            if (chip) {
                command.assign(1, static_cast<char>(part->eraseAllInstruction));
            } else {
                command.assign(1, static_cast<char>(part->eraseInstruction));
                command += addressBytes(static_cast<std::uint32_t>(a));
            }
            model->sigWrite(command, false, index);
            if (chip)
                waitWhileBusy(index, poll, timeout, progress, slot, static_cast<std::int64_t>(capacity / 64),
                              static_cast<std::int64_t>(capacity * 99 / 100));
            else
                waitWhileBusy(index, poll, timeout, nullptr, 0, 0, 0);
            // After a cancel, position and slot stay where they were. Otherwise the part is
            // rechecked and the slot shows bytes erased.
            if (!cancelRequested) {
                checkTarget(index);
                a += step;
                setSlot(progress, slot, static_cast<std::int64_t>(a - base));
            }
        }
    } catch (const _Exception&) {
        status = failedStatus(index);
    }
    if (cancelRequested) status = FLASH_STATUS_ABORTED;
    appendCodes(progress, {PROGRAM_STATE_ERASE_END, status});
    return status;
}

int _SPIFlashAlgorithm::read(std::uint32_t start, std::uint32_t length, std::string* out, std::vector<int>* progress,
                             int index) {
    if (!out) return FLASH_STATUS_FAILED;
    // The response starts with header bytes clocked during the instruction, address and dummy
    // bytes. These are skipped in every chunk.
    const std::uint64_t header = std::uint64_t{part->addressWidth} + 1 + part->readDummyBytes;
    // Data is appended to whatever out already holds.
    out->reserve(out->size() + length);
    const std::size_t slot = appendSlot(progress);

    const std::uint64_t maximum = model->sigMaxTransferSize(index);
    if (maximum <= header) {
        model->sigError(_FlashException("The adapter cannot carry a read command of this part in one transfer."),
                        index);
        return FLASH_STATUS_FAILED;
    }
    // Example: an adapter limit of 3072 with addressWidth 3 and one dummy byte gives header 5 and
    // 3067 data bytes per transfer.
    const std::uint64_t limit = maximum < header + READ_CHUNK ? maximum - header : READ_CHUNK;

    const std::uint64_t end = std::uint64_t{start} + length;
    std::uint64_t a = start;
    int status = FLASH_STATUS_READ_SUCCESS;
    // One catch for the whole read: after a failure nothing more is asked of
    // the adapter, so a lost one is told once and every failure says why.
    try {
        while (!cancelRequested && a < end) {
            const std::uint64_t n = std::min(end - a, limit);
            const auto address = static_cast<std::uint32_t>(a);
            model->sigClearReadBuffer(index);
            std::string command(1, static_cast<char>(withNinthBit(part->readInstruction, address)));
            command += addressBytes(address);
            command.append(part->readDummyBytes, '\0');
            // These zero bytes only clock the data out; their count sets how much is read.
            command.append(static_cast<std::size_t>(n), '\0');
            model->sigWrite(command, true, index);
            std::string response;
            model->sigRead(&response, static_cast<int>(header + n), index);
            // Taking a short answer would shift every later byte to a wrong address.
            if (response.size() < header + n) throw _FlashException(MESSAGE_SHORT_READ);
            out->append(response, static_cast<std::size_t>(header), static_cast<std::size_t>(n));
            a += n;
            if (!cancelRequested) {
                checkTarget(index);
                setSlot(progress, slot, static_cast<std::int64_t>(a - start));
            }
        }
        // A final check after the last chunk, so a part lost during it fails the read.
        if (!cancelRequested) checkTarget(index);
    } catch (const _Exception&) {
        status = failedStatus(index);
    }
    // A cancel returns ABORTED even when a failure was recorded first.
    if (cancelRequested) return FLASH_STATUS_ABORTED;
    return status;
}

int _SPIFlashAlgorithm::program(std::uint32_t start, const std::string& data, bool noErase, std::vector<int>* progress,
                                int index, bool asErase) {
    const std::uint64_t end = std::uint64_t{start} + data.size();
    // Only SPI flash parts that need erasing are erased here, and only without noErase. The
    // erase's own progress codes come before the write's, and its failure ends program before any
    // write codes are added.
    if (!noErase && part->eraseBeforeWrite && part->deviceAlgorithm == DEVICE_ALGORITHM_SPI_FLASH) {
        const int erased = erase(start, static_cast<std::uint32_t>(data.size()), progress, index);
        if (erased != FLASH_STATUS_SUCCESS) return erased;
    }

    appendCodes(progress,
                {asErase ? PROGRAM_STATE_ERASE_BEGIN : PROGRAM_STATE_WRITE_BEGIN, static_cast<int>(data.size())});
    const std::size_t slot = appendSlot(progress);
    // This check sits outside the try below, so its _FlashException reaches the caller after the
    // begin code and slot are appended.
    if (part->writeSize <= 0) throw _FlashException("Device write size is 0.  This is an error in the part file.");

    const std::uint64_t w = static_cast<std::uint64_t>(part->writeSize);
    const bool polling = statusPolling();
    const std::uint64_t timeout = static_cast<std::uint64_t>(std::max(part->writeTime, 0)) * (polling ? 5 : 1);
    const std::int64_t poll = pagePoll(part->writeTime);
    // pageEnd is the first page boundary after start. Example: w 256 and start 0x1F0 give 0x200,
    // so the first write is 16 bytes and later ones are whole pages.
    std::uint64_t pageEnd = start + w - start % w;

    int status = FLASH_STATUS_SUCCESS;
    try {
        checkTarget(index);
        clearBlockProtect(index);
        std::uint64_t a = start;
        while (!cancelRequested && a < end) {
            const std::uint64_t chunkEnd = std::min(pageEnd, end);
            const auto address = static_cast<std::uint32_t>(a);
            std::string bytes =
                data.substr(static_cast<std::size_t>(a - start), static_cast<std::size_t>(chunkEnd - a));

            // Through the write buffer the whole page is written from the buffer,
            // so a partial page is completed with what the page holds now.
            std::uint32_t bufferAddress = address;
            // Example: with w 256, a 0x210 and chunk end 0x240, page 0x200 is read, 48 bytes at
            // offset 0x10 are replaced, and the whole page is loaded from address 0x200.
            if (part->writeBufferInstruction != 0 && bytes.size() < w) {
                const std::uint32_t pageStart = static_cast<std::uint32_t>(a - a % w);
                std::string page = readPage(index, pageStart);
                page.replace(static_cast<std::size_t>(a - pageStart), bytes.size(), bytes);
                bytes = page;
                bufferAddress = pageStart;
            }

            enableWrite(index);
            model->sigClearReadBuffer(index);
            // The enable goes out before this batch; the program command or the load and commit
            // pair then form one batch.
            model->sigBeginBatch(index);
            if (part->writeBufferInstruction == 0) {
                std::string command(1, static_cast<char>(withNinthBit(part->writeInstruction, address)));
                command += addressBytes(address);
                command += bytes;
                model->sigWrite(command, true, index);
            } else {
                std::string load(1, static_cast<char>(part->writeBufferInstruction));
                load += bufferOffsetBytes(bufferAddress);
                load += bytes;
                model->sigWrite(load, true, index);
                std::string commit(1, static_cast<char>(withNinthBit(part->writeInstruction, address)));
                commit += pageAddressBytes(address);
                model->sigWrite(commit, true, index);
            }
            model->sigCommitBatch(index);
            waitWhileBusy(index, poll, timeout, nullptr, 0, 0, 0);
            // Every page after the first ends w further on, because chunkEnd is a page boundary
            // unless it is the end of the data.
            pageEnd = chunkEnd + w;
            if (!cancelRequested) {
                checkTarget(index);
                setSlot(progress, slot, static_cast<std::int64_t>(chunkEnd - start));
            }
            a = chunkEnd;
        }
    } catch (const _Exception&) {
        status = failedStatus(index);
    }
    if (cancelRequested) status = FLASH_STATUS_ABORTED;
    appendCodes(progress, {asErase ? PROGRAM_STATE_ERASE_END : PROGRAM_STATE_WRITE_END, status});
    return status;
}

// Reads one whole page in a single transfer, using the same header layout as read, to complete a
// partial write-buffer page. A short answer throws.
std::string _SPIFlashAlgorithm::readPage(int index, std::uint32_t pageStart) {
    const std::size_t w = static_cast<std::size_t>(part->writeSize);
    const std::size_t header = std::size_t{part->addressWidth} + 1 + part->readDummyBytes;
    model->sigClearReadBuffer(index);
    std::string command(1, static_cast<char>(withNinthBit(part->readInstruction, pageStart)));
    command += addressBytes(pageStart);
    command.append(part->readDummyBytes, '\0');
    command.append(w, '\0');
    model->sigWrite(command, true, index);
    std::string response;
    model->sigRead(&response, static_cast<int>(header + w), index);
    if (response.size() < header + w) throw _FlashException(MESSAGE_SHORT_READ);
    return response.substr(header, w);
}

}  // namespace orvanta::kestrane::gui::model::flash::_
