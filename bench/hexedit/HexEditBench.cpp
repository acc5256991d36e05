// The hex editor's costs at 4 KiB and at 100 MB, in a real window.
//
// Paint: one repaint of the data area, done at once (Update). The key
// benchmarks run the control's character handler as GTK would, with the
// repaints they request left to the next paint. Insert and delete in the
// middle stand beside MoveHalf, one memmove of the bytes after the middle.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ui/wx/hexedit/wxHexEditCtrl.h"
#include "bench/support/WxBench.h"

namespace {

constexpr int KIB4 = 4096;
constexpr int MB100 = 104857600;

wxFrame* frame = nullptr;
wxHexEditCtrl* editor = nullptr;
int paints = 0;

void idle() {
    for (int round = 0; round < 3; ++round) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

void key(int code, bool ctrl = false) {
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = code;
    event.m_uniChar = code < WXK_START ? code : WXK_NONE;
    event.SetControlDown(ctrl);
    event.SetEventObject(editor->dataWindow);
    editor->dataWindow->GetEventHandler()->ProcessEvent(event);
}

// The editor holds `size` counting bytes, cursor at `at`, no selection.
void load(std::size_t size, int at, int overwrite = 0, int area = 0) {
    if (editor->data.size() != size) {
        editor->discardPendingNibble();
        editor->data.resize(size);
        for (std::size_t i = 0; i < size; ++i) editor->data[i] = static_cast<char>(i * 7);
    }
    editor->selecting = false;
    editor->overwrite = overwrite;
    editor->cursorArea = area;
    editor->cursor = at;
    editor->notifyDataChanged();
    idle();
}

void Paint(benchmark::State& state) {
    load(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(0) / 2));
    const int before = paints;
    for (auto _ : state) {
        editor->dataWindow->Refresh(false);
        editor->dataWindow->Update();
    }
    state.counters["paints"] = paints - before;
    state.counters["rows"] = editor->visibleRowCount() + 1;
}

void PageScroll(benchmark::State& state) {
    load(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(0) / 2));
    bool down = true;
    for (auto _ : state) {
        key(down ? WXK_PAGEDOWN : WXK_PAGEUP);
        down = !down;
    }
    idle();
}

void MoveToEnd(benchmark::State& state) {
    load(static_cast<std::size_t>(state.range(0)), 0);
    for (auto _ : state) {
        key(WXK_END, true);
        state.PauseTiming();
        editor->cursor = 0;
        editor->dataWindow->Scroll(0, 0);
        state.ResumeTiming();
    }
    idle();
}

void TypeByteOverwrite(benchmark::State& state) {
    const int middle = static_cast<int>(state.range(0) / 2);
    load(static_cast<std::size_t>(state.range(0)), middle, 1);
    for (auto _ : state) {
        key('4');
        key('2');
        editor->cursor = middle;
    }
    idle();
}

void InsertMiddle(benchmark::State& state) {
    const int middle = static_cast<int>(state.range(0) / 2);
    // One byte short of the size, so that the insert fits under the editor's
    // 100 MB limit.
    load(static_cast<std::size_t>(state.range(0)) - 1, middle, 0, 1);
    for (auto _ : state) {
        key('A');  // one byte inserted in the character column
        state.PauseTiming();
        editor->cursor = middle;
        state.ResumeTiming();
        key(WXK_DELETE);  // and deleted again
    }
    idle();
}

void MoveHalf(benchmark::State& state) {
    std::string bytes(static_cast<std::size_t>(state.range(0)) + 1, 'x');
    const std::size_t middle = bytes.size() / 2;
    for (auto _ : state) {
        std::memmove(&bytes[middle + 1], &bytes[middle], bytes.size() - middle - 1);
        std::memmove(&bytes[middle], &bytes[middle + 1], bytes.size() - middle - 1);
        benchmark::ClobberMemory();
    }
}

void SelectAllCopy1MB(benchmark::State& state) {
    load(1u << 20, 0);
    for (auto _ : state) {
        key(1, true);
        key(3, true);
    }
    idle();
}

void Paste1MB(benchmark::State& state) {
    load(1u << 20, 0);
    key(1, true);
    key(3, true);
    const std::string original = editor->data;
    for (auto _ : state) {
        state.PauseTiming();
        editor->data.clear();
        editor->cursor = 0;
        editor->notifyDataChanged();
        state.ResumeTiming();
        key(22, true);
    }
    if (editor->data != original) state.SkipWithError("pasted bytes differ");
    idle();
}

}  // namespace

BENCHMARK(Paint)->Arg(KIB4)->Arg(MB100)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageScroll)->Arg(KIB4)->Arg(MB100)->Unit(benchmark::kMicrosecond);
BENCHMARK(MoveToEnd)->Arg(KIB4)->Arg(MB100)->Unit(benchmark::kMicrosecond);
BENCHMARK(TypeByteOverwrite)->Arg(KIB4)->Arg(MB100)->Unit(benchmark::kMicrosecond);
// Insert + delete: two moves of the bytes after the middle, as MoveHalf.
BENCHMARK(InsertMiddle)->Arg(KIB4)->Arg(MB100)->Unit(benchmark::kMicrosecond);
BENCHMARK(MoveHalf)->Arg(KIB4)->Arg(MB100)->Unit(benchmark::kMicrosecond);
BENCHMARK(SelectAllCopy1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(Paste1MB)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!orvanta::kestrane::gui::bench::startWx("hexedit_bench", argv[0])) return 2;
    wxGUIEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(760, 700));
    editor = new wxHexEditCtrl(frame, wxID_ANY);
    editor->dataWindow->Bind(wxEVT_PAINT, [](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    frame->Show();
    idle();
    editor->SetFocus();
    idle();

    benchmark::RunSpecifiedBenchmarks();

    frame->Destroy();
    idle();
    wxEventLoopBase::SetActive(nullptr);
    orvanta::kestrane::gui::bench::stopWx();
    return 0;
}
