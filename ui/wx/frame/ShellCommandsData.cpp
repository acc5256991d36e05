// The main frame's data-buffer commands: Load File, Save File, Fill, Clear,
// and the pad pattern that fills the gaps of a loaded file and the bytes of a
// fill.
//
// The data buffer changes only once a command has all of its new bytes: a
// load that fails part way, a refused fill or a cancelled dialog leave it as
// it was. Whatever reads the bytes for the user takes the settled data, so a
// half-typed digit never reaches a file.

#include <algorithm>

#include <wx/filedlg.h>
#include <wx/textdlg.h>

#include "data/Exception.h"
#include "ui/TransactionLog.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/frame/ShellCommandsParse.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"
#include "ui/wx/widgets/WindowUtilities.h"
#include "util/DataFileFactory.h"
#include "util/PagedBuffer.h"

namespace orvanta::kestrane::gui::ui::wx::_ {

namespace {

// The Fill limit, the same as the highest address a data file may use.
constexpr long long BUFFER_LIMIT = DATA_FILE_MAXIMUM_SIZE;

const char* const padHint = "\n\nHex bytes must be entered:\n11 22 33 AA BB CC\n";

// The buffer's content as one string: one copy, block by block.
std::string contentOf(const util::_::_PagedBuffer& buffer) {
    std::string bytes;
    bytes.reserve(buffer.size());
    for (std::uint32_t at = 0; at < buffer.size();) {
        std::uint32_t count = 0;
        const unsigned char* run = buffer.run(at, count);
        if (!run || count == 0) break;
        bytes.append(reinterpret_cast<const char*>(run), count);
        at += count;
    }
    return bytes;
}

}  // namespace

bool _Shell::parsePadPattern(std::vector<int>& pattern) {
    const std::string text = padText->GetValue().utf8_string();
    switch (parsePadBytes(text, pattern)) {
    case PadParse::EMPTY: showErrorBox(this, "%s", wxString(_("Pad pattern is empty.")) + padHint); return false;
    case PadParse::INVALID:
        showErrorBox(this, "%s", wxString(_("Pad pattern has an invalid format.")) + padHint);
        return false;
    case PadParse::OK: break;
    }
    padText->ChangeValue(padText->GetValue().Upper());
    return true;
}

void _Shell::onLoadData(wxCommandEvent&) {
    std::vector<int> pattern;
    if (!parsePadPattern(pattern)) return;
    wxFileDialog chooser(nullptr, _("Load Data File"), wxEmptyString, wxEmptyString,
                         "Intel Hex files (*.hex)|*.hex|"
                         "SRecord (*.srec;*.sre;*.s19;*.s2;*.s3;*.mot)|*.srec;*.sre;*.s19;*.s2;*.s3;*.mot|"
                         "Binary Files (*.*)|*",
                         wxFD_OPEN | wxFD_CHANGE_DIR);
    resetProgressDisplay();
    centreOnPointerDisplay(&chooser);
    if (chooser.ShowModal() != wxID_OK) return;
    const std::string path = chooser.GetPath().utf8_string();
    const int type = dataFileTypeOf(path, hexFileExtensions, srecFileExtensions);
    try {
        util::_::_PagedBuffer buffer(pattern, 0);
        const std::unique_ptr<util::_::_DataFile> file = util::_::createDataFile(type);
        const int result = file->read(path, buffer);
        switch (result) {
        case DATA_FILE_OK: break;
        case DATA_FILE_START_ADDRESS_IGNORED:
            showWarningBox(this, _("A Start Segment Address Record, or a Start Linear Address Record was encountered.  "
                                   "The data associated with this record has been ignored.  Load succeeded."));
            break;
        case DATA_FILE_COUNT_MISMATCH:
            showWarningBox(this, _("Number of records in file does not match the number in the count record.  "
                                   "Load succeeded."));
            break;
        case DATA_FILE_BAD_CHECKSUM:
            showErrorBox(this, _("The specified data file has an invalid checksum.  Aborting Read."));
            return;
        case DATA_FILE_BAD_FORMAT:
            showErrorBox(this, _("The specified data file is not in valid %s format.  Aborting Read."),
                         dataFileFormatName(type));
            return;
        case DATA_FILE_OPEN_FAILED:
            showErrorBox(this, _("Unable to open data file.  Make sure it exists and is readable."));
            return;
        default: return;
        }
        std::string bytes = contentOf(buffer);
        hexEditor->discardPendingNibble();
        hexEditor->data.swap(bytes);
        hexEditor->selecting = false;
        hexEditor->notifyDataChanged();
    } catch (const data::_::_Exception& error) {
        showErrorBox(this, _("Failed to load file:\n%s"), error.message);
    }
}

void _Shell::onSaveData(wxCommandEvent&) {
    resetProgressDisplay();
    wxFileDialog chooser(nullptr, _("Save Data to File"), wxEmptyString, wxEmptyString,
                         "Intel Hex files (*.hex)|*.hex|SRecord (*.srec;*.sre;*.s3)|*.srec;*.sre;*.s3|"
                         "Binary Files (*.*)|*",
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    centreOnPointerDisplay(&chooser);
    if (chooser.ShowModal() != wxID_OK) return;
    const std::string path = chooser.GetPath().utf8_string();
    const int type = dataFileTypeOf(path, hexFileExtensions, srecFileExtensions);
    try {
        const std::string& bytes = hexEditor->settledData();
        util::_::_PagedBuffer buffer(0);
        buffer.append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        const std::unique_ptr<util::_::_DataFile> file = util::_::createDataFile(type);
        // The data files report every failed write as -1; any other failure
        // code is reported the same way, never passed over as saved.
        if (file->write(path, buffer) < 0) showErrorBox(this, "%s", ui::_::couldNotWriteMessage("data file", path));
    } catch (const data::_::_Exception& error) {
        showErrorBox(this, _("Error saving data: %s"), error.message);
    }
}

void _Shell::onFill(wxCommandEvent&) {
    resetProgressDisplay();
    std::vector<int> pattern;
    if (!parsePadPattern(pattern)) return;
    const long long cursor = hexEditor->cursor;
    // Without the placeholder byte of a half-typed digit, which is not data.
    const long long size = static_cast<long long>(hexEditor->settledSize());
    const bool overwriting = hexEditor->overwrite == 1;
    const long long room = BUFFER_LIMIT - (overwriting ? cursor : size);
    if (room <= 0) {
        showErrorBox(this, _("This operation would cause the data buffer to become too large.  Limit is %d MB."),
                     static_cast<int>(BUFFER_LIMIT >> 20));
        return;
    }
    const wxString mode = overwriting ? _("overwrite") : _("insert");
    const wxString message = wxString(_("Enter the number of bytes to\n")) + mode +
                             _(" at the current position.\n\nMaximum is ") + fillRoomText(room) + ".\n\n" +
                             _("Fill with: ") + padText->GetValue() + "\n\n" + _("Count (bytes):");
    const wxString caption = wxString(overwriting ? _("Overwrite") : _("Insert")) + _(" Bytes");
    // A text entry of our own: the library's number dialog turns garbage into
    // 0 and clamps, so a mistyped count would fill silently.
    wxTextEntryDialog entry(this, message, caption, "1");
    if (entry.ShowModal() != wxID_OK) return;
    long long count = parseFillCount(entry.GetValue().utf8_string());
    if (count < 1) {
        showErrorBox(this, _("Input was not a positive, 31-bit integer."));
        return;
    }
    if (count > room) {
        showWarningBox(this, _("Reduced number of bytes to %d."), static_cast<int>(room));
        count = room;
    }
    // The pending digit goes before the cursor and size are used: its
    // placeholder byte is not part of the data.
    hexEditor->discardPendingNibble();
    const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(cursor), hexEditor->data.size());
    std::string fill(static_cast<std::size_t>(count), '\0');
    for (std::size_t i = 0; i < fill.size(); ++i) fill[i] = static_cast<char>(pattern[i % pattern.size()]);
    if (overwriting) hexEditor->data.erase(at, std::min<std::size_t>(fill.size(), hexEditor->data.size() - at));
    hexEditor->data.insert(at, fill);
    hexEditor->notifyDataChanged();
}

void _Shell::onClearData(wxCommandEvent&) {
    emptyDataBuffer();
    resetProgressDisplay();
}

}  // namespace orvanta::kestrane::gui::ui::wx::_
