/*
 * Writes the transaction log as a CSV file with a title line, the export time, a header row, and
 * then one row per entry holding its timestamp, an empty Len field and its text. Timestamps use
 * fixed English month names, and entry times show milliseconds. CsvWriter wraps the output file
 * and ends each line with CR LF. It turns an open, write or finish failure into a _Exception with
 * code 2, so close must run last for the file to be finished.
 */
#include "ui/TransactionLog.h"

#include <cstdio>
#include <cstring>

#include "data/Exception.h"
#include "util/OutputFile.h"

namespace orvanta::kestrane::gui::ui::_ {

namespace {

using data::_::_Exception;

const char* const EXPORT_WHAT = "Transaction log dump";
const char* const LINE_END = "\r\n";

// Fixed English names: the windowing library sets a locale, and a log must not
// change its month names with it.
const char* monthName(int month) {
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12) return "???";
    return names[month - 1];
}

std::string formatSeconds(const platform::LocalTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%s-%02d %02d:%02d:%02d", t.year, monthName(t.month), t.day, t.hour, t.minute,
                  t.second);
    return text;
}

// The export goes through the data files' output: written beside the old log
// and moved into place when complete, never blocking on a FIFO.
class CsvWriter {
public:
    CsvWriter(const std::string& path) : path(path) { open = out.open(path); }

    bool isOpen() const { return open; }

    void line(const std::string& text) {
        out.write(text.data(), text.size());
        out.write(LINE_END, 2);
        // Checked after both writes, so a failed line raises before the next one is written; fail
        // never returns.
        if (out.failed()) fail();
    }

    void close() {
        if (!out.finish()) fail();
    }

private:
    [[noreturn]] void fail() {
        const int error = out.errorNumber();
        // An error number of 0 means no system error was recorded, so a generic reason is used.
        const std::string reason = error != 0 ? std::strerror(error) : "write error";
        throw _Exception("Problem writing " + std::string(EXPORT_WHAT) + " file " + path + ": " + reason + ".", 2);
    }

    std::string path;
    util::_::_OutputFile out;
    bool open = false;
};

}  // namespace

std::string formatTimestamp(const platform::LocalTime& t) {
    char fraction[16];
    // Truncates to milliseconds: microsecond 123999 gives 123, and % 1000 keeps the field at three
    // digits.
    std::snprintf(fraction, sizeof fraction, ".%03d", (t.microsecond / 1000) % 1000);
    return formatSeconds(t) + fraction;
}

std::string formatExportTime(const platform::LocalTime& t) { return formatSeconds(t); }

std::string couldNotWriteMessage(const char* what, const std::string& file) {
    // A null what leaves the file kind out of the text.
    return std::string("Could not write to ") + (what ? what : "") + " file:\n" + file + ".\n\n" +
           "Make sure the destination is writable.\n" + "For example, check that the directory is valid, " +
           "the permissions are correct, and there is sufficient space " + "on the destination volume.";
}

std::string csvField(const std::string& text) {
    std::string field = "\"";
    for (char c : text) {
        // Example: a"b becomes "a""b".
        if (c == '"') field += '"';
        field += c;
    }
    field += '"';
    return field;
}

void writeTransactionLog(const std::string& file, const std::vector<TransactionLogEntry>& log) {
    platform::LocalTime now = platform::localTimeNow();
    now.microsecond = 0;
    writeTransactionLog(file, log, now);
}

void writeTransactionLog(const std::string& file, const std::vector<TransactionLogEntry>& log,
                         const platform::LocalTime& exportTime) {
    CsvWriter out(file);
    // An open failure gets the longer user-facing message, while later write failures get
    // CsvWriter's shorter one; both use code 2.
    if (!out.isOpen()) throw _Exception(couldNotWriteMessage(EXPORT_WHAT, file), 2);

    out.line(csvField("Flash Programmer Transaction Log"));
    out.line("");
    out.line(csvField("Export Time") + "," + csvField(formatExportTime(exportTime)));
    out.line("");
    out.line(csvField("Timestamp") + "," + csvField("Len") + "," + csvField("Data"));
    for (const TransactionLogEntry& entry : log)
        out.line(csvField(formatTimestamp(entry.time)) + "," + csvField("") + "," + csvField(entry.text));
    // A failure to finish the file is only raised here.
    out.close();
}

}  // namespace orvanta::kestrane::gui::ui::_
