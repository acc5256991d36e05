// One tick of the main frame's progress timer with four adapters: the poll
// decodes the progress lists and the frame updates the gauges, asking a gauge
// to repaint only when something of it changed. "changing": every gauge moves
// on each tick; "steady": nothing changed since the last tick.
// The time is the tick's own work; GTK paints later, from its frame clock, so
// the counter "paints" is measured apart: the gauge paint events that follow
// one such tick once the event loop has run for a while (4 and 0 expected).

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include "ui/wx/Gui.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/widgets/AdapterPanel.h"
#include "bench/support/WxBench.h"

namespace {

namespace w = orvanta::kestrane::gui::ui::wx::_;

constexpr int ADAPTERS = 4;
constexpr int TOTAL = 1 << 20;

// Shows progress on the gauges the way the windowing user interface does.
class TickGui : public w::_Gui {
public:
    void onOperationBegin(int adapter, DataProgramState state, int total) override {
        shell->setGaugeRange(adapter, state, total);
    }
    void onOperationProgress(int adapter, DataProgramState, int, int done) override {
        shell->setGaugeProgress(done, adapter, "Writing");
    }
};

struct Bench {
    Bench() {
        shell = new w::_Shell(nullptr);
        shell->gui = &gui;
        gui.shell = shell;
        gui.sigGetProgress.connect([this](TickGui::ProgressLists* out) { *out = lists; });
        gui.sigConfigureAdapter.connect([](int) { return true; });
        // As the application wires the user interface's own notifications.
        gui.sigOperationBegin.connect(
            [this](int adapter, DataProgramState state, int total) { gui.onOperationBegin(adapter, state, total); });
        gui.sigOperationProgress.connect([this](int adapter, DataProgramState state, int total, int done) {
            gui.onOperationProgress(adapter, state, total, done);
        });
        for (int a = 0; a < ADAPTERS; ++a) {
            orvanta::kestrane::gui::data::_::_DataDeviceInfo info;
            info.typeName = "Velkin I2C/SPI";
            info.serialNumber = "OV0001-00000" + std::to_string(a);
            shell->addAdapterPanel(a, info);
            shell->configureAdapter(a);
            shell->findAdapterPanel(a)->gauge->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
                ++paints;
                event.Skip();
            });
            lists.push_back({PROGRAM_STATE_WRITE_BEGIN, TOTAL, 0});
        }
        gui.adapterDone.assign(ADAPTERS, false);
        shell->SetSize(wxSize(1000, 900));  // all four panels in view
        shell->Show();
        settle();
        tick();  // the begin markers
        settle();
    }
    ~Bench() {
        gui.shell = nullptr;
        shell->Destroy();
        settle();
    }

    // Lets the event loop run, so that GTK paints what is due.
    void settle() {
        for (int round = 0; round < 20; ++round) {
            wxTheApp->Yield(true);
            wxTheApp->ProcessIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void tick() {
        wxTimerEvent event(shell->progressTimer);
        shell->GetEventHandler()->ProcessEvent(event);
    }

    void advance(int by) {
        for (auto& list : lists) list[2] = (list[2] + by) % TOTAL;
    }

    // The gauge paints that one tick brings about.
    long paintsAfterOneTick(int by) {
        settle();
        paints = 0;
        advance(by);
        tick();
        settle();
        return paints;
    }

    TickGui gui;
    w::_Shell* shell = nullptr;
    TickGui::ProgressLists lists;
    long paints = 0;
};

Bench* bench = nullptr;

void tickWithChange(benchmark::State& state) {
    for (auto _ : state) {
        bench->advance(4096);
        bench->tick();
    }
    state.counters["paints"] = static_cast<double>(bench->paintsAfterOneTick(4096));
}

void tickWithoutChange(benchmark::State& state) {
    bench->tick();
    for (auto _ : state) bench->tick();
    state.counters["paints"] = static_cast<double>(bench->paintsAfterOneTick(0));
}

BENCHMARK(tickWithChange)->Name("tick/changing");
BENCHMARK(tickWithoutChange)->Name("tick/steady");

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!orvanta::kestrane::gui::bench::startWx("frame_tick_bench", argv[0])) return 2;
    bench = new Bench;
    benchmark::RunSpecifiedBenchmarks();
    delete bench;
    orvanta::kestrane::gui::bench::stopWx();
    return 0;
}
