#pragma once

// The texts of a windowing user interface's transaction log, in order.

#include <string>
#include <vector>

#include "ui/wx/Gui.h"

namespace orvanta::kestrane::gui::tests {

inline std::vector<std::string> logTexts(const ui::wx::_::_Gui& gui) {
    std::vector<std::string> lines;
    for (const TransactionLogEntry& entry : gui.transactionLog) lines.push_back(entry.text);
    return lines;
}

}  // namespace orvanta::kestrane::gui::tests
