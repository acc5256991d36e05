// Load File and Save File of a 100 MB Intel HEX image: through the main
// frame's commands into and out of the hex editor, and through the data-file
// layer alone (read into a paged buffer, write from one). The frame should add
// no more than one copy of the bytes. The file dialogs are answered at once by
// a dialog hook; the time the native chooser takes to accept the path is part
// of the frame's figures (a few milliseconds). The files lie in
// KESTRANE_BENCH_DIR, else in /dev/shm when that is a tmpfs, else in the
// system's temporary folder: on a disk the figures would time the disk.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <linux/magic.h>
#include <sys/vfs.h>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/init.h>
#include <wx/modalhook.h>

#include "ui/wx/Gui.h"
#include "ui/wx/frame/Shell.h"
#include "ui/wx/hexedit/wxHexEditCtrl.h"
#include "util/DataFileFactory.h"
#include "util/PagedBuffer.h"
#include "bench/support/WxBench.h"

namespace {

namespace w = orvanta::kestrane::gui::ui::wx::_;
namespace u = orvanta::kestrane::gui::util::_;

std::string benchFolder() {
    const char* chosen = std::getenv("KESTRANE_BENCH_DIR");
    if (chosen && *chosen) return chosen;
    struct statfs shm {};
    if (statfs("/dev/shm", &shm) == 0 && shm.f_type == TMPFS_MAGIC) return "/dev/shm";
    return std::filesystem::temp_directory_path().string();
}

const std::string FOLDER = benchFolder();
const std::string IMAGE = FOLDER + "/kestrane-load-save-bench.hex";
const std::string SAVED = FOLDER + "/kestrane-load-save-bench-out.hex";
constexpr std::uint32_t SIZE = DATA_FILE_MAXIMUM_SIZE - 16;

// Chooses `path` in every file dialog.
struct ChoosePath : wxModalDialogHook {
    ChoosePath() { Register(); }
    ~ChoosePath() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
        if (!chooser) return wxID_CANCEL;
        chooser->SetPath(path);
        for (int wait = 0; wait < 200 && chooser->GetPath() != path; ++wait) {
            wxTheApp->Yield(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
    wxString path;
};

struct Bench {
    Bench() {
        shell = new w::_Shell(nullptr);
        shell->gui = &gui;
        gui.shell = shell;
        u::_PagedBuffer image(0);
        std::string bytes(SIZE, '\0');
        for (std::uint32_t i = 0; i < SIZE; ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 12));
        image.append(bytes.data(), SIZE);
        u::createDataFile(DATA_FILE_TYPE_INTEL_HEX)->write(IMAGE, image);
    }
    ~Bench() {
        shell->Destroy();
        std::remove(IMAGE.c_str());
        std::remove(SAVED.c_str());
    }
    void command(int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(shell);
        shell->GetEventHandler()->ProcessEvent(event);
    }
    w::_Gui gui;
    w::_Shell* shell = nullptr;
    ChoosePath hook;
};

Bench* bench = nullptr;

void loadFrame(benchmark::State& state) {
    bench->hook.path = IMAGE;
    for (auto _ : state) {
        bench->command(w::_Shell::ID_LOAD_FILE_BUTTON);
        if (bench->shell->hexEditor->data.size() != SIZE) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * SIZE);
}

void loadLayer(benchmark::State& state) {
    for (auto _ : state) {
        u::_PagedBuffer buffer(std::vector<int>{0xFF}, 0);
        if (u::createDataFile(DATA_FILE_TYPE_INTEL_HEX)->read(IMAGE, buffer) != DATA_FILE_OK || buffer.size() != SIZE)
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(state.iterations() * SIZE);
}

void saveFrame(benchmark::State& state) {
    bench->hook.path = IMAGE;
    bench->command(w::_Shell::ID_LOAD_FILE_BUTTON);
    bench->hook.path = SAVED;
    for (auto _ : state) bench->command(w::_Shell::ID_SAVE_FILE_BUTTON);
    state.SetBytesProcessed(state.iterations() * SIZE);
}

void saveLayer(benchmark::State& state) {
    u::_PagedBuffer buffer(std::vector<int>{0xFF}, 0);
    u::createDataFile(DATA_FILE_TYPE_INTEL_HEX)->read(IMAGE, buffer);
    for (auto _ : state) {
        if (u::createDataFile(DATA_FILE_TYPE_INTEL_HEX)->write(SAVED, buffer) != DATA_FILE_OK)
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * SIZE);
}

BENCHMARK(loadLayer)->Name("load/layer")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(loadFrame)->Name("load/frame")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(saveLayer)->Name("save/layer")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(saveFrame)->Name("save/frame")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("bench_dir", FOLDER);
    if (!orvanta::kestrane::gui::bench::startWx("load_save_bench", argv[0])) return 2;
    bench = new Bench;
    benchmark::RunSpecifiedBenchmarks();
    delete bench;
    orvanta::kestrane::gui::bench::stopWx();
    return 0;
}
