// The windowing user interface with its main frame:
// - log/first-thousand and log/last-thousand: 1000 log entries appended in one
//   burst to an empty log and to one of 9000 entries, until the list has
//   painted them (wall time, "per_entry" a row); the two should cost the same;
//   a list that has not painted them within a second fails the case;
// - poll/four-adapters: one progress poll while four adapters write, every
//   gauge and the status line moving;
// - startup/main-window: from the start of createMainWindow to the main
//   window shown, against the splash's 1250 ms minimum (the label gives the
//   frame's construction alone).
//
// Only the log cases carry counters, the same two on each: the CSV output
// takes its columns from the first case and refuses a counter it has not got.

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/listctrl.h>

#include "ui/wx/Gui.h"
#include "ui/wx/SplashScreen.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/widgets/AdapterPanel.h"
#include "bench/support/WxBench.h"

namespace {

namespace w = orvanta::kestrane::gui::ui::wx::_;
using Clock = std::chrono::steady_clock;

constexpr int ADAPTERS = 4;
constexpr int TOTAL = 1 << 20;

void settle() {
    for (int round = 0; round < 10; ++round) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A user interface with its frame and four adapters on answering signals.
struct Fixture {
    Fixture() {
        shell = new w::_Shell(nullptr);
        shell->gui = &gui;
        gui.shell = shell;
        gui.sigGetProgress.connect([this](w::_Gui::ProgressLists* out) { *out = lists; });
        gui.sigConfigureAdapter.connect([](int) { return true; });
        gui.sigGetTargetPower.connect([](int) { return true; });
        gui.sigGetMaxBitrate.connect([] { return 0; });
        gui.sigSetBitrate.connect([](int kHz, int) { return kHz; });
        gui.sigCheckTarget.connect([](int) { return true; });
        gui.sigIsAdapterConnected.connect([](int) { return true; });
        gui.sigGetRunningCount.connect([] { return 0; });
        gui.sigOperationBegin.connect(
            [this](int adapter, DataProgramState state, int total) { gui.onOperationBegin(adapter, state, total); });
        gui.sigOperationProgress.connect([this](int adapter, DataProgramState state, int total, int done) {
            gui.onOperationProgress(adapter, state, total, done);
        });
        for (int a = 0; a < ADAPTERS; ++a) {
            w::_Gui::DeviceInfo info;
            info.typeName = "Velkin I2C/SPI";
            info.uniqueId = 1100000001u + static_cast<unsigned>(a);
            info.serialNumber = "OV1100-00000" + std::to_string(a + 1);
            gui.onAdapterConnected(info, a, false);
            lists.push_back({PROGRAM_STATE_WRITE_BEGIN, TOTAL, 0});
        }
        gui.prepareProgressTracking({0, 1, 2, 3});
        shell->SetSize(wxSize(1000, 900));
        shell->Show();
        settle();
    }
    ~Fixture() {
        gui.shell = nullptr;
        shell->Destroy();
        settle();
    }

    void clearLog() {
        shell->logList->DeleteAllItems();
        gui.clearLog();
    }

    w::_Gui gui;
    w::_Shell* shell = nullptr;
    w::_Gui::ProgressLists lists;
};

Fixture* fixture = nullptr;

// Counts the paint events of a window and of the windows inside it.
class PaintCounter : public wxEventFilter {
public:
    explicit PaintCounter(wxWindow* window) : window(window) { wxEvtHandler::AddFilter(this); }
    ~PaintCounter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_PAINT) return Event_Skip;
        for (auto* w = wxDynamicCast(event.GetEventObject(), wxWindow); w; w = w->GetParent()) {
            if (w == window) {
                ++paints;
                break;
            }
        }
        return Event_Skip;
    }

    wxWindow* window;
    int paints = 0;
};

// Runs the event loop until the window has painted more than `seen` times;
// false if it has not within a second.
bool runUntilPainted(const PaintCounter& counter, int seen) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(1);
    while (counter.paints <= seen) {
        if (Clock::now() >= deadline) return false;
        wxTheApp->Yield(true);
    }
    return true;
}

void appendThousand(benchmark::State& state, int before) {
    PaintCounter counter(fixture->shell->logList);
    for (auto _ : state) {
        fixture->clearLog();
        for (int k = 0; k < before; ++k) fixture->gui.log("Adapter 1: Write succeeded.", SEVERITY_NONE);
        settle();
        const int seen = counter.paints;
        const Clock::time_point start = Clock::now();
        for (int k = 0; k < 1000; ++k) fixture->gui.log("Adapter 2: Write failed.", SEVERITY_ERROR);
        if (!runUntilPainted(counter, seen)) {
            // A second of waiting would say nothing of what the log costs.
            state.SkipWithError("the log list did not paint the 1000 entries within 1 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["rows"] = static_cast<double>(fixture->shell->logList->GetItemCount());
    state.counters["per_entry"] = benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    fixture->clearLog();
}

void pollFourAdapters(benchmark::State& state) {
    fixture->gui.pollProgress();  // the begin markers
    for (auto _ : state) {
        for (auto& list : fixture->lists) list[2] = (list[2] + 4096) % TOTAL;
        fixture->gui.pollProgress();
    }
}

// Records when the splash hands over to the main window.
class StartupGui : public w::_Gui {
public:
    void showMainWindow(bool show) override {
        shownAt = Clock::now();
        w::_Gui::showMainWindow(show);
    }
    Clock::time_point shownAt{};
};

void startup(benchmark::State& state) {
    double frameMs = 0;
    for (auto _ : state) {
        StartupGui gui;
        const Clock::time_point start = Clock::now();
        gui.createMainWindow();
        frameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        while (gui.shownAt == Clock::time_point{}) {
            wxTheApp->Yield(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.SetIterationTime(std::chrono::duration<double>(gui.shownAt - start).count());
        gui.shell->Destroy();
        settle();
    }
    char label[64];
    std::snprintf(label, sizeof label, "frame %.0f ms, splash minimum %d ms", frameMs,
                  w::_SplashScreen::SPLASH_MINIMUM_MS);
    state.SetLabel(label);
}

BENCHMARK_CAPTURE(appendThousand, first, 0)
    ->Name("log/first-thousand")
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(appendThousand, last, 9000)
    ->Name("log/last-thousand")
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(pollFourAdapters)->Name("poll/four-adapters")->Unit(benchmark::kMicrosecond);
BENCHMARK(startup)->Name("startup/main-window")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!orvanta::kestrane::gui::bench::startWx("gui_bench", argv[0])) return 2;
    wxInitAllImageHandlers();
    {
        // Yield, as in the program's event loop.
        wxGUIEventLoop loop;
        wxEventLoopBase::SetActive(&loop);
        fixture = new Fixture;
        benchmark::RunSpecifiedBenchmarks();
        delete fixture;
        wxEventLoopBase::SetActive(nullptr);
    }
    orvanta::kestrane::gui::bench::stopWx();
    return 0;
}
