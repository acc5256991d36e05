#pragma once

#include <string>
#include <vector>

#include "data/TransactionLogEntry.h"
#include "platform/Clock.h"

namespace orvanta::kestrane::gui::ui::_ {

// "2008-Jul-18 14:03:27.123": English month name whatever the locale, the
// fraction of the second truncated to milliseconds.
std::string formatTimestamp(const platform::LocalTime& t);

// "2008-Jul-18 14:05:00": the export time of the log, whole seconds.
std::string formatExportTime(const platform::LocalTime& t);

// The text shown when an output file cannot be created.
std::string couldNotWriteMessage(const char* what, const std::string& file);

// One CSV field: enclosed in double quotes, a double quote inside doubled, so
// that no text can end the field early or add fields.
std::string csvField(const std::string& text);

// Writes the log as CSV with CR LF line ends, stamped with the local time now.
// Raises data::_::_Exception (code 2) when the file cannot be opened or written.
void writeTransactionLog(const std::string& file, const std::vector<TransactionLogEntry>& log);

// The same with a given export time.
void writeTransactionLog(const std::string& file, const std::vector<TransactionLogEntry>& log,
                         const platform::LocalTime& exportTime);

}  // namespace orvanta::kestrane::gui::ui::_
