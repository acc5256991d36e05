#pragma once

// The codes of a progress list. One list per adapter:
//   phase+ PROGRAM_STATE_RESULT
//   phase := begin-marker total [slot] end-marker status
// Totals and slots are never negative, so they never look like markers.

// Markers. Each end marker is its begin marker plus 1.
enum DataProgramState {
    PROGRAM_STATE_READ_BEGIN = -18,
    PROGRAM_STATE_READ_END = -17,
    PROGRAM_STATE_ERASE_BEGIN = -16,
    PROGRAM_STATE_ERASE_END = -15,
    PROGRAM_STATE_WRITE_BEGIN = -14,
    PROGRAM_STATE_WRITE_END = -13,
    PROGRAM_STATE_VERIFY_BEGIN = -12,
    PROGRAM_STATE_VERIFY_END = -11,
    PROGRAM_STATE_RESULT = -10,
};

// The status after an end marker, and the result of the algorithm operations.
enum DataFlashStatus {
    FLASH_STATUS_ABORTED = -1,
    FLASH_STATUS_FAILED = -2,
    FLASH_STATUS_VERIFY_FAILED = -3,
    FLASH_STATUS_SUCCESS = -4,
    FLASH_STATUS_READ_SUCCESS = -5,
    FLASH_STATUS_SOME_FAILED = -6,  // summaries only, never in a list
};

namespace orvanta::kestrane::gui::data::_ {

// What a code of a progress list is: the one reading of a list for every
// reader, so the list's writers and its readers cannot drift apart.
inline bool isBeginMarker(int code) {
    return code == PROGRAM_STATE_READ_BEGIN || code == PROGRAM_STATE_ERASE_BEGIN || code == PROGRAM_STATE_WRITE_BEGIN ||
           code == PROGRAM_STATE_VERIFY_BEGIN;
}

inline bool isEndMarker(int code) {
    return code == PROGRAM_STATE_READ_END || code == PROGRAM_STATE_ERASE_END || code == PROGRAM_STATE_WRITE_END ||
           code == PROGRAM_STATE_VERIFY_END;
}

inline bool isResultMarker(int code) { return code == PROGRAM_STATE_RESULT; }

}  // namespace orvanta::kestrane::gui::data::_
