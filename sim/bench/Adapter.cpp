/*
 * Simulates one adapter and the chips on its board. Slave selects are worked out from the asserted
 * lines, output enable, polarity, power and chip presence, and only changes are passed to each
 * chip. SPI bytes go to every selected chip and come back as a wired AND, altered for bit order, a
 * wrong SPI mode and configured bit flips. I2C transactions acknowledge the address before any
 * data and end with a STOP unless the bus is held. Every bus byte and link round trip moves the
 * shared modelled clock and may pace the host. Each export call passes through beginCall, which
 * applies scheduled unplug and power faults.
 */
#include "sim/bench/Adapter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace kestrane::sim {

namespace {

// Each trace keeps at most this many lines; push drops the oldest line once this is passed.
constexpr std::size_t kTraceLines = 10000;
// Pacing may run this far ahead of the host's time before a call sleeps: large
// enough that tiny scales do not pay a sleep per call.
constexpr auto kSleepThreshold = std::chrono::microseconds(20);

// Swaps nibbles, then bit pairs, then neighbouring bits, which mirrors the byte: 0x01 becomes 0x80
// and 0x0B becomes 0xD0.
std::uint8_t reverseBits(std::uint8_t b) {
    b = std::uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = std::uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
    b = std::uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
    return b;
}

// A chip sampling on the wrong clock edge sees every bit one place late.
std::uint8_t lateByOne(std::uint8_t b) { return std::uint8_t(b >> 1 | b << 7); }
// A left rotation that undoes lateByOne's right rotation: 0x81 shifted late is 0xC0, and 0xC0
// shifted early is 0x81 again.
std::uint8_t earlyByOne(std::uint8_t b) { return std::uint8_t(b << 1 | b >> 7); }

void push(std::deque<std::string>& trace, const std::string& line) {
    trace.push_back(line);
    if (trace.size() > kTraceLines) trace.pop_front();
}

}  // namespace

// Writes at most max bytes as upper-case hex pairs separated by spaces, then notes the full count
// when it cuts: 40 bytes with max 32 give 32 pairs followed by " ... (40 bytes)". No bytes give an
// empty string.
std::string hexBytes(const std::uint8_t* data, std::size_t count, std::size_t max) {
    std::string out;
    char buf[4];
    std::size_t shown = count < max ? count : max;
    for (std::size_t i = 0; i < shown; ++i) {
        std::snprintf(buf, sizeof buf, "%02X", data[i]);
        if (i) out += ' ';
        out += buf;
    }
    if (shown < count) out += " ... (" + std::to_string(count) + " bytes)";
    return out;
}

Adapter::Adapter(const AdapterConfig& config) : config_(config) {
    inUseElsewhere = config.inUse;
    serialOnOpen = config.serialOnOpen;
    unplugAfterCalls = config.unplugAfterCalls;
    power_ = config.powerOn;
    pullups = config.pullupsOn;
    if (config.unplugAtMs >= 0) {
        unplugAtSet_ = true;
        // Converts milliseconds to nanoseconds on the modelled clock, so 2.5 gives 2500000 ns. A
        // negative value leaves the time-based unplug off.
        unplugAt_ = std::chrono::nanoseconds((long long)(config.unplugAtMs * 1e6));
    }
    for (const auto& slotConfig : config.chips) {
        Slot slot;
        slot.config = slotConfig;
        slot.chip = makeChip(slotConfig.chip, clock_);
        slot.chip->setWriteProtectPin(slotConfig.writeProtect);
        slot.chip->setStuckBusy(slotConfig.stuckBusy);
        slots_.push_back(std::move(slot));
    }
    // Velkin adapters start with output enable on; the other families start with it off.
    resetLines(config.family == Family::Velkin);
}

bool Adapter::beginCall(const std::string& traceLine) {
    ++accounting_.calls;
    push(callTrace_, traceLine);
    const long long calls = (long long)accounting_.calls;
    // The count is compared after it is raised, so with unplugAfterCalls at 3 the fourth call
    // unplugs the adapter and fails.
    if (unplugAfterCalls >= 0 && calls > unplugAfterCalls) unplug();
    // Off before on: both due at one call are an outage between two calls.
    if (powerOffAfterCalls >= 0 && calls > powerOffAfterCalls) {
        // Setting the value back to -1 makes each scheduled power fault fire only once.
        powerOffAfterCalls = -1;
        if (power_) traceBus("power off");
        setPower(false);
    }
    if (powerOnAfterCalls >= 0 && calls > powerOnAfterCalls) {
        powerOnAfterCalls = -1;
        if (!power_) traceBus("power on");
        setPower(true);
    }
    return !unplugged();
}

bool Adapter::unplugged() {
    // The time-based unplug is checked only here, so it takes effect at the first check after the
    // modelled clock passes unplugAt_.
    if (!unplugged_ && unplugAtSet_ && clock_->now() >= unplugAt_) unplug();
    return unplugged_;
}

void Adapter::unplug() {
    if (unplugged_) return;
    unplugged_ = true;
    // Each unplug moves the generation on and drops the open handle, so a handle from before the
    // unplug no longer counts as open.
    ++generation_;
    openHandle = 0;
    // The board loses the adapter's lines: no chip sees a clean end of what it was doing.
    for (auto& slot : slots_) {
        slot.selected = false;
        slot.inI2cTransaction = false;
    }
    i2cHeld_ = false;
    push(busTrace_, "unplugged");
}

void Adapter::replug() {
    if (!unplugged_) return;
    unplugged_ = false;
    unplugAtSet_ = false;
    // Only powered, present chips are power-cycled. The call-count unplug is cleared so that it
    // does not fire again straight away, and the configured subsystems and lines return to their
    // state after open.
    for (auto& slot : slots_)
        if (power_ && !slot.config.absent) slot.chip->powerCycle();
    unplugAfterCalls = -1;
    configured = 0;
    resetLines(config_.family == Family::Velkin);
    push(busTrace_, "replugged");
}

bool Adapter::chipVisible(const Slot& slot) const { return power_ && !slot.config.absent && !unplugged_; }

void Adapter::setPower(bool on) {
    // An unchanged setting returns early, so chips are not power-cycled twice.
    if (on == power_) return;
    power_ = on;
    for (auto& slot : slots_) {
        // Power loss ends nothing cleanly: no deselect, no STOP reaches the chips;
        // power back brings them up in their power-up state.
        slot.selected = false;
        slot.inI2cTransaction = false;
        if (on && !slot.config.absent) slot.chip->powerCycle();
    }
    // Because selected was already cleared, this sends no deselect on power loss. On power-up, a
    // line that is still asserted gives each chip a fresh select.
    updateSelects();
}

void Adapter::setChipAbsent(int index, bool absent) {
    // at throws std::out_of_range for an index outside the slots.
    Slot& slot = slots_.at(std::size_t(index));
    if (slot.config.absent == absent) return;
    slot.config.absent = absent;
    slot.selected = false;
    slot.inI2cTransaction = false;
    // A chip put (back) on the board comes up in its power-up state.
    if (!absent && power_) slot.chip->powerCycle();
    updateSelects();
}

void Adapter::setSsPolarity(int activeHigh) {
    ssActiveHigh = activeHigh ? 1 : 0;
    updateSelects();
}

void Adapter::setOutputEnable(bool on) {
    oe_ = on;
    updateSelects();
}

void Adapter::setAssertedLines(std::uint8_t mask) {
    asserted_ = mask;
    updateSelects();
}

void Adapter::resetLines(bool oe) {
    asserted_ = 0;
    oe_ = oe;
    ssActiveHigh = 0;
    spiMode = 0;
    bitorder = 0;
    spiKHz = 1000;
    i2cKHz = 100;
    updateSelects();
}

void Adapter::updateSelects() {
    for (auto& slot : slots_) {
        SpiTarget* spi = slot.chip->spi();
        if (!spi) continue;
        int line = config_.family == Family::Velkin ? 0 : slot.config.ssLine;
        bool asserted = (asserted_ >> line) & 1;
        // Chips select on a low line; an active-high polarity inverts the adapter's output.
        bool selected = chipVisible(slot) && oe_ && (asserted != bool(ssActiveHigh));
        // Only a change reaches the chip, so repeated updates do not restart a command that is
        // under way.
        if (selected == slot.selected) continue;
        slot.selected = selected;
        if (selected)
            spi->select();
        else
            spi->deselect();
    }
}

std::uint8_t Adapter::readOut(Slot& slot, std::uint8_t byte) {
    ++slot.bytesOut;
    // Every flipEvery-th byte read out of the chip has its lowest bit inverted: with 3, the 3rd,
    // 6th and later such bytes. Zero turns flipping off.
    if (slot.config.flipEvery && slot.bytesOut % slot.config.flipEvery == 0) byte ^= 0x01;
    return byte;
}

std::uint8_t Adapter::exchange(std::uint8_t mosi) {
    // With output enable off, no byte reaches any chip and the host reads 0xFF.
    if (!oe_) return 0xFF;
    std::uint8_t miso = 0xFF;  // nobody driving: the line floats high
    for (auto& slot : slots_) {
        if (!slot.selected) continue;
        SpiTarget* spi = slot.chip->spi();
        bool inMode = spi->acceptsMode(spiMode);
        std::uint8_t in = bitorder ? reverseBits(mosi) : mosi;
        // A chip that does not accept the mode sees each bit one place late, and its answer is
        // shifted back the other way. Bit-order reversal is applied outside that shift.
        if (!inMode) in = lateByOne(in);
        std::uint8_t out = readOut(slot, spi->transfer(in));
        if (!inMode) out = earlyByOne(out);
        if (bitorder) out = reverseBits(out);
        // Selected chips drive MISO together, so a 0 from any chip wins.
        miso &= out;
    }
    return miso;
}

bool Adapter::i2cStart(std::uint16_t address, int flags, bool read, std::vector<Slot*>& acked) {
    acked.clear();
    if (!pullups) return false;  // without pull-ups neither line ever goes high
    bool tenBit = flags & 0x01;
    // Ten-bit addresses send 0x78 joined with bits 9 and 8, then the low byte: 0x2A5 gives 0x7A
    // and then 0xA5. Seven-bit addresses are masked to 7 bits.
    std::uint8_t first = tenBit ? std::uint8_t(0x78 | ((address >> 8) & 0x03)) : std::uint8_t(address & 0x7F);
    for (auto& slot : slots_) {
        I2cTarget* i2c = slot.chip->i2c();
        if (!i2c || !chipVisible(slot)) continue;
        // Every visible I2C chip joins the transaction whether or not it acknowledges, so that
        // i2cStop later sends each one a STOP.
        slot.inI2cTransaction = true;
        if (i2c->start(first, read && !tenBit)) acked.push_back(&slot);
    }
    if (!tenBit) return !acked.empty();
    // Ten-bit: the second address byte follows as a write; a read then turns
    // round with a repeated START of the first byte.
    std::vector<Slot*> second;
    for (Slot* slot : acked)
        if (slot->chip->i2c()->write(std::uint8_t(address & 0xFF))) second.push_back(slot);
    acked = second;
    if (read && !acked.empty()) {
        std::vector<Slot*> third;
        for (Slot* slot : acked)
            if (slot->chip->i2c()->start(first, true)) third.push_back(slot);
        acked = third;
    }
    return !acked.empty();
}

void Adapter::i2cStop() {
    for (auto& slot : slots_) {
        if (!slot.inI2cTransaction) continue;
        slot.inI2cTransaction = false;
        // A chip that vanished during the transaction is marked out of it but gets no STOP.
        if (chipVisible(slot)) slot.chip->i2c()->stop();
    }
    i2cHeld_ = false;
}

int Adapter::i2cWrite(std::uint16_t address, int flags, const std::uint8_t* data, int count, int* moved) {
    *moved = 0;
    std::vector<Slot*> acked;
    // Flag bit 0x01 selects ten-bit addressing, which costs two address bytes. Each byte takes 9
    // bus bits: 8 data bits and the acknowledge bit.
    int addressBytes = (flags & 0x01) ? 2 : 1;
    char head[32];
    std::snprintf(head, sizeof head, "i2c-write %02X ", unsigned(address));
    // The address is acknowledged before any data goes: a chip still in its
    // write cycle refuses it. The STOP after the data starts the next cycle.
    clockBytes(std::uint64_t(addressBytes), 9, i2cKHz, [](std::uint64_t) { return true; });
    if (!i2cStart(address, flags, false, acked)) {
        i2cStop();
        push(busTrace_, std::string(head) + "NACK");
        return I2C_SLAVE_NACK;
    }
    int status = I2C_OK;
    clockBytes(std::uint64_t(count), 9, i2cKHz, [&](std::uint64_t i) {
        bool ack = false;
        // Write is called before the OR, so every chip that acknowledged the address receives each
        // byte, and one acknowledgement is enough. The first byte nobody acknowledges ends the
        // transfer and is not counted in moved.
        for (Slot* slot : acked) ack = slot->chip->i2c()->write(data[i]) || ack;
        if (!ack) {
            status = I2C_DATA_NACK;
            return false;
        }
        ++*moved;
        return true;
    });
    // Flag bit 0x04 holds the bus without a STOP, but only when every byte was acknowledged; a
    // NACK always ends with a STOP.
    if (status != I2C_OK || !(flags & 0x04))
        i2cStop();
    else
        i2cHeld_ = true;
    std::string bytes = hexBytes(data, std::size_t(*moved));
    push(busTrace_, std::string(head) + bytes + (bytes.empty() ? "" : " ") + (status == I2C_OK ? "ACK" : "DATA-NACK"));
    return status;
}

int Adapter::i2cRead(std::uint16_t address, int flags, std::uint8_t* data, int count, int* moved) {
    *moved = 0;
    std::vector<Slot*> acked;
    int addressBytes = (flags & 0x01) ? 2 : 1;
    char head[48];
    std::snprintf(head, sizeof head, "i2c-read %02X %d ", unsigned(address), count);
    clockBytes(std::uint64_t(addressBytes), 9, i2cKHz, [](std::uint64_t) { return true; });
    if (!i2cStart(address, flags, true, acked)) {
        i2cStop();
        push(busTrace_, std::string(head) + "NACK");
        return I2C_SLAVE_NACK;
    }
    clockBytes(std::uint64_t(count), 9, i2cKHz, [&](std::uint64_t i) {
        std::uint8_t byte = 0xFF;  // wired AND of every answering chip
        // The flag is true for every byte but the last. A read never fails after the address, so
        // all count bytes are reported as moved.
        for (Slot* slot : acked) byte &= readOut(*slot, slot->chip->i2c()->read(int(i) + 1 < count));
        data[i] = byte;
        return true;
    });
    *moved = count;
    if (!(flags & 0x04))
        i2cStop();
    else
        i2cHeld_ = true;
    push(busTrace_, std::string(head) + "ACK");
    return I2C_OK;
}

void Adapter::spend(std::chrono::nanoseconds modelled) {
    clock_->advance(modelled);
    pace(modelled);
}

void Adapter::pace(std::chrono::nanoseconds modelled) {
    // SimClock::scaled converts modelled time to host time, and a non-positive result means no
    // pacing at all.
    const auto host = SimClock::scaled(modelled);
    if (host.count() <= 0) return;
    auto now = std::chrono::steady_clock::now();
    // Pacing never trails the host clock, so idle time cannot be saved up as credit for a later
    // burst.
    if (pacedUntil_ < now) pacedUntil_ = now;
    pacedUntil_ += host;
    // Sleeps only once pacing is more than 20 us ahead, so small steps add up: three 10 us steps
    // sleep on the third, at 30 us.
    if (pacedUntil_ - now > kSleepThreshold) std::this_thread::sleep_until(pacedUntil_);
}

void Adapter::roundTrip() {
    std::chrono::nanoseconds latency =
        config_.highSpeed ? std::chrono::microseconds(125) : std::chrono::microseconds(1000);
    accounting_.latencyNs += std::uint64_t(latency.count());
    spend(latency);
}

std::uint64_t Adapter::busNs(std::uint64_t bytes, std::uint64_t bitsPerByte, int kHz) {
    if (bytes == 0 || kHz <= 0) return 0;
    // The cost in ns is bytes times bits times 1e6 divided by kHz: 4 bytes of 8 bits at 1000 kHz
    // take 32000 ns. No bytes or a non-positive rate cost nothing.
    return bytes * bitsPerByte * 1000000ull / std::uint64_t(kHz);
}

void Adapter::delay(std::uint64_t ns) {
    accounting_.delayNs += ns;
    spend(std::chrono::nanoseconds(ns));
}

void Adapter::sleep(std::uint64_t ns) {
    accounting_.delayNs += ns;
    // Unlike delay, this only advances the clock; no host pacing happens here.
    clock_->advance(std::chrono::nanoseconds(ns));
}

void Adapter::traceBus(const std::string& line) { push(busTrace_, line); }
void Adapter::traceCall(const std::string& line) { push(callTrace_, line); }

std::vector<std::string> Adapter::trace(bool bus) const {
    const auto& t = bus ? busTrace_ : callTrace_;
    // The chosen trace is copied out, oldest line first.
    return std::vector<std::string>(t.begin(), t.end());
}

void Adapter::clearTraces() {
    callTrace_.clear();
    busTrace_.clear();
}

namespace {

// Throws BenchError naming the bench line and the image path.
[[noreturn]] void imageError(const Adapter::Slot& slot, const std::string& what) {
    throw BenchError("bench line " + std::to_string(slot.config.line) + ": chip image '" + slot.config.imagePath +
                     "' " + what);
}

std::vector<std::uint8_t> readImage(const Adapter::Slot& slot) {
    // Opened without blocking and judged by the open file itself: a FIFO, a
    // device or a directory is refused before anything is read from it.
    int fd = ::open(slot.config.imagePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};  // no image yet: the file appears at close
        imageError(slot, std::string("cannot be read: ") + std::strerror(errno));
    }
    struct stat info {};
    std::string fault;
    std::vector<std::uint8_t> bytes;
    if (::fstat(fd, &info) != 0) {
        fault = std::string("cannot be read: ") + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        fault = "is not a regular file";
    } else if ((unsigned long long)info.st_size > slot.chip->size()) {
        fault = "holds " + std::to_string((long long)info.st_size) + " bytes, more than its chip's " +
                std::to_string(slot.chip->size());
    } else {
        // Read to the size it had: a file that grows meanwhile cannot run past its chip.
        bytes.resize(std::size_t(info.st_size));
        std::size_t got = 0;
        while (got < bytes.size() && fault.empty()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            // EINTR simply retries the read; any other error ends the loop with a fault.
            if (n < 0 && errno != EINTR) fault = std::string("cannot be read: ") + std::strerror(errno);
            if (n == 0) break;  // shrank meanwhile: the rest stays erased
            if (n > 0) got += std::size_t(n);
        }
        // Trims the buffer to the bytes actually read.
        bytes.resize(got);
    }
    ::close(fd);
    // The descriptor is already closed before any error is thrown.
    if (!fault.empty()) imageError(slot, fault);
    return bytes;
}

}  // namespace

void Adapter::loadImages() {
    for (auto& slot : slots_) {
        if (slot.config.imagePath.empty()) continue;
        std::vector<std::uint8_t> bytes = readImage(slot);
        // The image is written from address 0, and bytes beyond its end keep the chip's contents.
        // An empty image leaves the chip untouched.
        if (!bytes.empty()) slot.chip->poke(0, bytes);
    }
}

void Adapter::writeImages() {
    for (auto& slot : slots_) {
        if (slot.config.imagePath.empty()) continue;
        // Writes the whole chip and truncates the file first. A failed write is only reported on
        // stderr, not thrown.
        std::vector<std::uint8_t> bytes = slot.chip->peek(0, slot.chip->size());
        std::ofstream out(slot.config.imagePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) std::fprintf(stderr, "simulated bench: cannot write chip image %s\n", slot.config.imagePath.c_str());
    }
}

}  // namespace kestrane::sim
