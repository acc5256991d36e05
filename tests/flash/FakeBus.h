/*
 * Records each device request a _FlashModel emits as one text line and answers its reads from
 * scripts the test sets. The constructor connects a handler to every request signal, and each
 * handler formats its arguments through log. Writes go to the SPI script, and the answers of kept
 * writes queue in a receive buffer that later reads drain; an I2C script, when set, answers reads
 * instead. One mutex guards the lines and the buffer, and take hands the lines back and clears
 * them.
 */
#pragma once

// A scripted stand-in for the device model: it records every device request
// of a flash model as one text line and answers reads from a script.

#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "model/flash/FlashModel.h"

namespace orvanta::kestrane::gui::tests {

using orvanta::kestrane::gui::data::_::_Exception;
using orvanta::kestrane::gui::model::flash::_::_FlashModel;

// Formats bytes as upper-case hex pairs separated by single spaces, so "\x01\xAB" gives "01 AB"
// and an empty string gives "". Each piece is at most three characters plus the terminator, which
// fits the four-byte buffer.
inline std::string hex(const std::string& bytes) {
    std::string text;
    char piece[4];
    for (unsigned char c : bytes) {
        std::snprintf(piece, sizeof piece, text.empty() ? "%02X" : " %02X", c);
        text += piece;
    }
    return text;
}

// Builds a byte string from int values, each cast to char, so bytes({0xEF, 0x40}) has two
// characters.
inline std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int v : values) text += static_cast<char>(v);
    return text;
}

class FakeBus {
public:
    // Each handler captures this, so the model must not emit a signal after the fake is destroyed.
    explicit FakeBus(_FlashModel& model) {
        model.sigReapplyBitrate.connect([this](int i) { log("bitrate", i); });
        model.sigSetBusMode.connect([this](DataDeviceMode m, int i) { log("mode " + std::to_string(m), i); });
        model.sigSetSlaveAddress.connect([this](unsigned short a, int i) {
            char text[16];
            // The address prints as two hex digits, so 0x52 logs as "slave 52".
            std::snprintf(text, sizeof text, "slave %02X", a);
            log(text, i);
        });
        model.sigSetSpiMode.connect([this](DataSpiMode m, int i) { log("spi-mode " + std::to_string(m), i); });
        model.sigSetBitorder.connect([this](DataBitorder o, int i) { log("bitorder " + std::to_string(o), i); });
        model.sigSetSsPolarity.connect([this](bool p, int i) { log(std::string("ss ") + (p ? "1" : "0"), i); });
        model.sigSetOutputEnable.connect([this](bool on, int i) { log(std::string("oe ") + (on ? "1" : "0"), i); });
        model.sigSetTenBitAddress.connect(
            [this](bool on, int i) { log(std::string("ten-bit ") + (on ? "1" : "0"), i); });
        model.sigSetCombinedFormat.connect(
            [this](bool on, int i) { log(std::string("combined ") + (on ? "1" : "0"), i); });
        model.sigSetNoStop.connect([this](bool on, int i) { log(std::string("no-stop ") + (on ? "1" : "0"), i); });
        model.sigSetPullups.connect([this](bool on, int i) { log(std::string("pullups ") + (on ? "1" : "0"), i); });
        // Answers the maximum-transfer query with maxTransfer and logs nothing, so the query never
        // appears in a transcript.
        model.sigMaxTransferSize.connect([this](int) { return maxTransfer; });
        model.sigWrite.connect([this](const std::string& data, bool keep, int i) {
            // With failWrites set, every write throws before it is logged, so a failing write
            // leaves no "write" line and adds nothing to the receive buffer.
            if (failWrites) throw _Exception("bus failure", 2);
            log("write " + hex(data) + (keep ? " keep" : ""), i);
            // The part sees every write; only a kept response reaches the receive list.
            const std::string in = spi ? spi(data) : std::string(data.size(), '\xFF');
            // Only a kept write's answer reaches the receive buffer: either the SPI script's bytes
            // or one 0xFF per byte sent. For example, "write 05 00 keep" adds two bytes.
            if (keep) {
                std::lock_guard<std::mutex> lock(mutex);
                received += in;
            }
        });
        model.sigRead.connect([this](std::string* out, int n, int i) {
            log("read " + std::to_string(n), i);
            std::lock_guard<std::mutex> lock(mutex);
            // An I2C script, when set, answers the read and leaves the receive buffer untouched.
            if (i2c) {
                *out = i2c(n);
            } else {
                // Otherwise the read takes at most n bytes from the front of the receive buffer. A
                // buffer shorter than n gives a short result, and its size is what the read
                // returns.
                const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), received.size());
                *out = received.substr(0, take);
                received.erase(0, take);
            }
            return static_cast<int>(out->size());
        });
        model.sigSleep.connect([this](long ns, int i) { log("sleep " + std::to_string(ns), i); });
        // Empties the receive buffer, so answers to earlier kept writes cannot reach the next
        // read.
        model.sigClearReadBuffer.connect([this](int i) {
            log("clear", i);
            std::lock_guard<std::mutex> lock(mutex);
            received.clear();
        });
        model.sigBeginBatch.connect([this](int i) { log("begin", i); });
        model.sigCommitBatch.connect([this](int i) { log("commit", i); });
        // Errors are stored as the device index, a space and the message, separately from the
        // logged lines.
        model.sigError.connect([this](const _Exception& e, int i) {
            std::lock_guard<std::mutex> lock(mutex);
            errors.push_back(std::to_string(i) + " " + e.message);
        });
    }

    // The lines logged so far, without those of the kinds listed.
    std::vector<std::string> take(const std::vector<std::string>& skip = {}) {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> kept;
        for (const std::string& line : lines) {
            bool skipped = false;
            // A line is skipped when it starts with a listed kind, so {"sleep"} drops "sleep
            // 2500000". A line with a non-zero index prefix, such as "1: sleep 0", does not match.
            // Skipped lines are still cleared with the rest.
            for (const std::string& kind : skip)
                if (line.compare(0, kind.size(), kind) == 0) skipped = true;
            if (!skipped) kept.push_back(line);
        }
        lines.clear();
        return kept;
    }

    // SPI: the bytes clocked in while a write goes out.
    std::function<std::string(const std::string&)> spi;
    // I2C: the bytes a read of n delivers.
    std::function<std::string(int)> i2c;
    // Defaults to 2147483647, the largest int; a test lowers it to make reads come in smaller
    // chunks.
    unsigned int maxTransfer = 2147483647u;
    bool failWrites = false;
    std::vector<std::string> errors;

private:
    // Device index 0 logs the bare line; any other index prefixes it, so index 2 turns "clear"
    // into "2: clear".
    void log(const std::string& line, int index) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(index == 0 ? line : std::to_string(index) + ": " + line);
    }

    std::mutex mutex;
    std::vector<std::string> lines;
    std::string received;
};

}  // namespace orvanta::kestrane::gui::tests
