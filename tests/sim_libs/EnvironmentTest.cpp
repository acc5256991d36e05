// A fresh copy of each library reads KESTRANE_SIM_BENCH when it starts and
// appends its accounting line to KESTRANE_SIM_ACCOUNTING when the process ends.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Libraries.h"

using namespace orvanta::kestrane::gui::tests;

namespace {

// Runs body in a child process (a fresh library instance that ends with the
// child) and returns the child's exit code.
template <typename Body>
int inChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(SimLibraryEnvironment, BenchFileAndAccountingFile) {
    namespace fs = std::filesystem;
    char dirTemplate[] = "/tmp/simlibs-env-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    fs::path dir = dirTemplate;
    fs::copy_file(velkinPath(), dir / "libvelkin.so");
    fs::copy_file(tamselPath(), dir / "libtamsel.so");
    std::ofstream(dir / "bench.txt") << "scale 0.001  # tests\n"
                                        "adapter velkin port=4 serial=1234567890\n"
                                        "chip 24C02 image="
                                     << (dir / "image.bin").string()
                                     << "\n"
                                        "adapter tamsel port=2\n"
                                        "adapter tamsel port=5\n";
    std::ofstream(dir / "broken.txt") << "adapter velkin\nchip 24C999\n";
    // A directory as a chip image: a bench-file error, not an aborted program.
    std::ofstream(dir / "directory.txt") << "adapter velkin\nchip 24C02 image=" << dir.string() << "\n";

    auto count = [&](const char* bench, const char* lib) {
        return inChild([&] {
            setenv("KESTRANE_SIM_BENCH", (dir / bench).c_str(), 1);
            setenv("KESTRANE_SIM_ACCOUNTING", (dir / "accounting.json").c_str(), 1);
            void* handle = dlopen((dir / lib).c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) return 101;
            std::string prefix = lib[3] == 'v' ? "c_vk_" : "c_tq_";
            auto find =
                reinterpret_cast<int (*)(int, std::uint16_t*)>(dlsym(handle, (prefix + "find_devices").c_str()));
            auto open = reinterpret_cast<int (*)(int, void*)>(dlsym(handle, (prefix + "open_ext").c_str()));
            int n = find(0, nullptr);
            std::uint8_t info[28];
            if (n > 0 && lib[3] == 'v' && open(4, info) <= 0) return 102;
            std::exit(n);  // a normal exit: the library's end-of-process work runs
        });
    };
    EXPECT_EQ(count("bench.txt", "libvelkin.so"), 1);
    EXPECT_EQ(count("bench.txt", "libtamsel.so"), 2);
    EXPECT_EQ(count("broken.txt", "libvelkin.so"), 0);  // an unusable bench file: no adapters
    EXPECT_EQ(count("directory.txt", "libvelkin.so"), 0);
    EXPECT_EQ(count("missing.txt", "libvelkin.so"), 0);

    std::ifstream accounting(dir / "accounting.json");
    std::string velkin, tamsel;
    ASSERT_TRUE(std::getline(accounting, velkin));
    ASSERT_TRUE(std::getline(accounting, tamsel));
    EXPECT_NE(velkin.find("\"library\":\"velkin\""), std::string::npos) << velkin;
    EXPECT_NE(velkin.find("\"serial\":1234567890,\"port\":4,\"calls\":1,"), std::string::npos) << velkin;
    EXPECT_NE(velkin.find("\"latencyNs\":1000000"), std::string::npos) << velkin;
    EXPECT_NE(tamsel.find("\"library\":\"tamsel\""), std::string::npos) << tamsel;
    // The chip image was written at exit.
    EXPECT_EQ(fs::file_size(dir / "image.bin"), 256u);
    fs::remove_all(dir);
}

}  // namespace
