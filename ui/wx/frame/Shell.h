#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include "data/DataDeviceInfo.h"
#include "data/DeviceSettings.h"
#include "data/ProgressCodes.h"
#include "data/TransactionLogEntry.h"
#include "ui/wx/Panel.h"
#include "ui/wx/frame/LogList.h"
#include "ui/wx/widgets/AdapterGauge.h"

class wxHexEditCtrl;

namespace orvanta::kestrane::gui::ui::wx::_ {

class _AdapterPanel;

// What the state of the program allows now; updateCommandStates derives the
// enabled state of every command from these bits alone.
enum CommandFlag : std::uint16_t {
    COMMAND_FLAG_BUSY = 0x0001,
    COMMAND_FLAG_ADAPTERS = 0x0002,
    COMMAND_FLAG_ADAPTER_READY = 0x0004,
    COMMAND_FLAG_DATA = 0x0008,
    COMMAND_FLAG_TARGET = 0x0010,
    COMMAND_FLAG_SLAVE_ADDRESS = 0x0020,
    COMMAND_FLAG_ERASE_BEFORE_WRITE = 0x0040,
    COMMAND_FLAG_LOG = 0x0080,
    COMMAND_FLAG_EDITING_BITRATE = 0x0100,
    COMMAND_FLAG_EDITING_ADDRESS = 0x0200,
};

// The progress timer's period while an operation runs.
constexpr int PROGRESS_POLL_MS = 100;

// The program's one main window: menus, two tool bars, the Status, Device
// Control and Adapters boxes on the left, and the data buffer (hex editor)
// above the transaction log on the right.
//
// One class, its code split by concern: Shell.cpp (construction and layout),
// ShellMenus.cpp (menus, tool bars, accelerators, the event table),
// ShellCommandState.cpp (which commands are enabled), ShellPanels.cpp (adapter
// panels and the progress display), ShellBitrate.cpp (the bit-rate box),
// ShellFrameCommands.cpp and ShellLogView.cpp (frame commands and the log,
// whose list is _LogList),
// ShellCommandsData.cpp (the data buffer),
// ShellCommandsOperations.cpp (Program, Read, Verify, Erase, Abort, target
// power), ShellCommandsSettings.cpp (bit rate and slave address).
//
// Lifetime: the windows below the frame belong to the window tree; the frame
// owns the adapter panels through adapterPanels, whose deleter destroys the
// window after the event being handled (a panel can be removed from its own
// remove button). Main thread only; `gui` is set right after construction.
class _Shell : public wxFrame, public _Panel {
public:
    enum {
        ID_TIMER_PROGRESS = 1,
        ID_TIMER_KEEPALIVE = 2,
        ID_SHELL = 10000,
        ID_PROGRAM_VERIFY = 10001,
        ID_LOGO_TOOLBAR = 10002,
        ID_LOGO = 10003,
        ID_SLAVE_ADDRESS = 10004,
        ID_BITRATE_LABEL = 10005,
        ID_ADAPTERS_PANEL = 10006,
        ID_ADD_ADAPTERS_BUTTON = 10007,
        ID_REMOVE_ALL_BUTTON = 10008,
        ID_ADAPTERS_WINDOW = 10009,
        ID_LEFT_PANEL = 10010,
        ID_SPLITTER = 10011,
        ID_DEVICE_CONTROL_PANEL = 10012,
        ID_ADAPTERS_BOX = 10013,
        ID_DATA_PANEL = 10014,
        ID_LOG_PANEL = 10015,
        ID_STATUS_PANEL = 10016,
        ID_PROGRESS_GAUGE = 10017,
        ID_MAIN_PANEL = 10018,
        ID_HEX_EDITOR = 10019,
        ID_LOG_LIST = 10020,
        ID_STATUS_HEADING = 10021,
        ID_DEVICE_CONTROL_HEADING = 10022,
        ID_DATA_HEADING = 10023,
        ID_BITRATE = 10024,
        ID_APPLY_BITRATE = 10025,
        ID_RESET_BITRATE = 10026,
        ID_CLEAR_DATA = 10027,
        ID_ALL_POWER_ON = 10028,
        ID_LOG_HEADING = 10029,
        ID_ADAPTERS_HEADING = 10030,
        ID_ALL_POWER_OFF = 10031,
        ID_STATUS_BAR = 10032,
        ID_NEW = 10033,
        ID_ALL_LABEL = 10034,
        ID_SLAVE_ADDRESS_LABEL = 10035,
        ID_CLEAR_LOG = 10036,
        ID_READ = 10037,
        ID_LOAD_FILE_BUTTON = 10038,
        ID_SELECT_ALL = 10039,
        ID_SAVE_FILE_BUTTON = 10040,
        ID_SAVE_LOG = 10041,
        ID_ADD_ADAPTERS = 10042,
        ID_QUIT = 10043,
        ID_PROGRAM = 10044,
        ID_VERIFY = 10045,
        ID_ERASE = 10046,
        ID_ABORT = 10047,
        ID_MANUAL = 10048,
        ID_VELKIN_MANUAL = 10049,
        ID_TAMSEL_MANUAL = 10050,
        ID_ABOUT = 10051,
        ID_TOOLBAR = 10052,
        ID_TOOL_TARGET = 10053,
        ID_REMOVE_ALL_ADAPTERS = 10054,
        ID_CHOOSE_TARGET = 10055,
        ID_LOAD_FILE = 10056,
        ID_SAVE_FILE = 10057,
        ID_TOOL_READ = 10058,
        ID_FILL = 10059,
        ID_SELECT_NONE = 10060,
        ID_PAD_PATTERN = 10061,
        ID_TOOL_PROGRAM_VERIFY = 10062,
        ID_TOOL_PROGRAM = 10063,
        ID_TOOL_VERIFY = 10064,
        ID_TOOL_ERASE = 10065,
        ID_TOOL_PROGRAM_NO_ERASE = 10066,
        ID_TOOL_ABORT = 10067,
        ID_PROGRAM_NO_ERASE = 10068,
    };

    using AdapterPanelPtr = std::shared_ptr<_AdapterPanel>;

    _Shell();
    _Shell(wxWindow* parent, wxWindowID id = ID_SHELL, const wxString& title = "Kestrane",
           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(900, 650),
           long style = wxDEFAULT_FRAME_STYLE);
    ~_Shell() override;

    bool create(wxWindow* parent, wxWindowID id = ID_SHELL, const wxString& title = "Kestrane",
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(900, 650),
                long style = wxDEFAULT_FRAME_STYLE);
    void createControls();

    static wxBitmap getBitmapResource(const wxString& name);
    static wxIcon getIconResource(const wxString& name);

    // Command state ------------------------------------------------------------
    void setCommandFlags(std::uint16_t mask, bool on);
    void changeCommandFlags(std::uint16_t mask, bool on);
    void updateCommandStates();
    void operationStarted();
    void operationFinished();

    // Adapter panels and progress display -----------------------------------------
    void addAdapterPanel(int index, const data::_::_DataDeviceInfo& info);
    void storeAdapterPanel(_AdapterPanel* panel);
    _AdapterPanel* findAdapterPanel(int index) const;
    void eraseAdapterPanel(int index);
    void removeAdapterPanel(int index);
    bool configureAdapter(int index);
    void setGaugeRange(int index, DataProgramState phase, int range);
    // text null: leave text and colour alone; colour wxNullColour: keep it.
    void setGaugeProgress(int value, int index, const char* text, const wxColour& colour = wxNullColour);
    void resetProgressDisplay();
    void setStatusText(const wxString& text);
    void setStatusBarText(const wxString& text, int field = 0);
    void setTargetInfo(const wxString& name, const wxString& capacity);

    // A read that succeeded: its bytes become the data buffer.
    void showReadData();

    // Transaction-log view ------------------------------------------------------
    // One row for the entry, scrolled into view; sets COMMAND_FLAG_LOG. The
    // list paints when the event loop next runs: the rows of one burst once.
    void appendLogRow(const TransactionLogEntry& entry);
    // Writes the log as CSV to the file the Save dialog chose; a failure is
    // told in an error box.
    void saveLog(const std::string& path);

    // Bit-rate box --------------------------------------------------------------
    void showBitrate(int kHz);
    void fillBitrateChoices(DataDeviceMode mode);
    void showAdapterBitrate(int kHz, int adapterIndex);
    void setBitrateEditing(bool editing);

    // Slave-address field --------------------------------------------------------
    void showSlaveAddress(int address);
    void setSlaveAddressEditing(bool editing);

    // Operation and data-buffer commands ------------------------------------------
    void startProgram(bool noErase, bool verify);
    // The pad field's bytes; false after an error box.
    bool parsePadPattern(std::vector<int>& pattern);

    // Children (owned by the window tree).
    wxStatusBar* statusBar = nullptr;
    wxToolBar* toolBar = nullptr;
    wxToolBar* logoToolBar = nullptr;
    wxPanel* mainPanel = nullptr;
    wxPanel* leftPanel = nullptr;
    wxPanel* statusPanel = nullptr;
    _AdapterGauge* progressGauge = nullptr;  // the overall gauge, drawn as the adapters' are
    wxStaticText* statusText = nullptr;
    wxFlexGridSizer* deviceControlGrid = nullptr;
    wxStaticText* targetText = nullptr;
    wxStaticText* capacityText = nullptr;
    wxBitmapButton* applyBitrateButton = nullptr;
    wxBitmapButton* resetBitrateButton = nullptr;
    wxComboBox* bitrateCombo = nullptr;
    wxStaticText* slaveAddressLabel = nullptr;
    wxTextCtrl* slaveAddressText = nullptr;
    wxPanel* adaptersHeading = nullptr;
    wxScrolledWindow* adaptersWindow = nullptr;
    wxBoxSizer* adaptersSizer = nullptr;
    wxButton* addAdaptersButton = nullptr;
    wxButton* removeAllButton = nullptr;
    wxBitmapButton* selectAllButton = nullptr;
    wxBitmapButton* selectNoneButton = nullptr;
    wxBitmapButton* powerOnButton = nullptr;
    wxBitmapButton* powerOffButton = nullptr;
    wxSplitterWindow* splitter = nullptr;
    wxPanel* dataPanel = nullptr;
    wxHexEditCtrl* hexEditor = nullptr;
    wxButton* clearDataButton = nullptr;
    wxButton* fillButton = nullptr;
    wxTextCtrl* padText = nullptr;
    wxButton* loadFileButton = nullptr;
    wxButton* saveFileButton = nullptr;
    wxPanel* logPanel = nullptr;
    _LogList* logList = nullptr;
    wxButton* clearLogButton = nullptr;
    wxButton* saveLogButton = nullptr;

    wxTimer progressTimer;
    wxTimer keepAliveTimer;
    std::uint16_t commandState = 0;
    std::string readBuffer;
    int bitrateKHz = 0;
    wxString bitrateText;
    int slaveAddress = -1;
    DataDeviceMode bitrateListMode = DEVICE_MODE_SPI;
    std::vector<AdapterPanelPtr> adapterPanels;
    wxImageList* logImages = nullptr;  // owned by logList
    bool updatingSlaveAddress = false;
    bool updatingBitrate = false;

    // Data-file extensions by format (anything else is raw binary).
    static std::set<std::string> hexFileExtensions;
    static std::set<std::string> srecFileExtensions;

private:
    wxPanel* createHeading(wxWindow* parent, wxWindowID id, const wxString& text);
    wxPanel* createBox(wxWindow* parent, wxSizer* column, wxWindowID id, int proportion, wxWindowID headingId,
                       const wxString& heading);
    void createMenuBar();
    void createToolBars(wxSizer* toolRow);
    void createStatusBox(wxWindow* parent, wxSizer* column);
    void createDeviceControlBox(wxWindow* parent, wxSizer* column);
    void createAdaptersBox(wxWindow* parent, wxSizer* column);
    void createDataPane();
    // Replace the bytes of the data buffer, as one change of the editor.
    void replaceDataBuffer(const std::string& bytes);
    void emptyDataBuffer();
    void createLogPane();
    void sizeAdaptersWindow();
    void connectEvents();
    void attachAccelerators();
    void keepFocusOnEnabledWindow();
    void releaseAdapterPanel(_AdapterPanel* panel);
    void tickUsablePanels(bool ticked);
    wxBoxSizer* createPane(wxPanel* pane, wxWindowID headingId, const wxString& heading, wxWindow* body);

    // Set by the destructor: the window tree destroys the panels now.
    bool destroying = false;

    // Events ------------------------------------------------------------------
    void onSplitterSize(wxSizeEvent& event);
    void onTimer(wxTimerEvent& event);
    void onHexDataChanged(wxCommandEvent& event);
    void onSelectAll(wxCommandEvent& event);
    void onSelectNone(wxCommandEvent& event);
    void onButtonAccelerator(wxCommandEvent& event);

    // Handlers of the menus, tools, buttons and fields: the event table and
    // the run-time connections are in ShellMenus.cpp, each body in the file
    // of its concern (listed above the class).
    void onClose(wxCloseEvent& event);
    void onNew(wxCommandEvent& event);
    void onLoadData(wxCommandEvent& event);
    void onSaveData(wxCommandEvent& event);
    void onQuit(wxCommandEvent& event);
    void onAddAdapters(wxCommandEvent& event);
    void onRemoveAllAdapters(wxCommandEvent& event);
    void onChooseTarget(wxCommandEvent& event);
    void onRead(wxCommandEvent& event);
    void onProgramVerify(wxCommandEvent& event);
    void onProgram(wxCommandEvent& event);
    void onProgramNoErase(wxCommandEvent& event);
    void onVerify(wxCommandEvent& event);
    void onErase(wxCommandEvent& event);
    void onAbort(wxCommandEvent& event);
    void onManual(wxCommandEvent& event);
    void onVelkinManual(wxCommandEvent& event);
    void onTamselManual(wxCommandEvent& event);
    void onAbout(wxCommandEvent& event);
    void onToolChooseTarget(wxCommandEvent& event);
    void onToolRead(wxCommandEvent& event);
    void onToolProgramVerify(wxCommandEvent& event);
    void onToolProgram(wxCommandEvent& event);
    void onToolProgramNoErase(wxCommandEvent& event);
    void onToolVerify(wxCommandEvent& event);
    void onToolErase(wxCommandEvent& event);
    void onToolAbort(wxCommandEvent& event);
    void onLogoClick(wxCommandEvent& event);
    void onApplyBitrate(wxCommandEvent& event);
    void onResetBitrate(wxCommandEvent& event);
    void onBitrateSelected(wxCommandEvent& event);
    void onBitrateText(wxCommandEvent& event);
    void onSlaveAddressText(wxCommandEvent& event);
    void onApplySlaveAddress(wxCommandEvent& event);
    void onAllTargetPowerOn(wxCommandEvent& event);
    void onAllTargetPowerOff(wxCommandEvent& event);
    void onClearData(wxCommandEvent& event);
    void onFill(wxCommandEvent& event);
    void onClearLog(wxCommandEvent& event);
    void onSaveLog(wxCommandEvent& event);
    void onBitrateKey(wxKeyEvent& event);
    void onSlaveAddressKey(wxKeyEvent& event);
    void onSlaveAddressKillFocus(wxFocusEvent& event);
    void onBitmapButtonEnter(wxMouseEvent& event);
    void onBitmapButtonLeave(wxEvent& event);  // pointer left, or focus lost
    void onBitmapButtonFocus(wxFocusEvent& event);
    void onBitmapButtonParentPaint(wxPaintEvent& event);

    // The bit-rate button with the hover frame around it, or null.
    wxWindow* framedButton = nullptr;

    wxDECLARE_CLASS(_Shell);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace orvanta::kestrane::gui::ui::wx::_
