// A fresh copy of each library reads KESTRANE_SIM_BENCH when it starts and
// appends its accounting line to KESTRANE_SIM_ACCOUNTING when the process ends.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A library that reads a bench file without end fills the memory until the
// alarm comes: a plain build bounds the child's, so that such a search cannot
// take the host's memory with it. Sanitizers reserve their address space up
// front, so there the alarm alone must do.
void boundMemory() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

// What never ends or is no file at all gives no bench, and one line saying so,
// at once. Each search runs in a child that an alarm ends: a library that
// blocks on the FIFO or reads on and on fails its case instead of hanging.
TEST(SimLibraryEnvironment, BenchPathsThatAreNoBenchTextGiveNoAdaptersAndOneLine) {
    namespace fs = std::filesystem;
    char dirTemplate[] = "/tmp/simlibs-bench-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    fs::path dir = dirTemplate;
    fs::copy_file(velkinPath(), dir / "libvelkin.so");
    const fs::path fifo = dir / "bench.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // 8 GiB long, and no disk used: holes only.
    const fs::path sparse = dir / "sparse.txt";
    const int sparseFd = open(sparse.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(sparseFd, 0);
    ASSERT_EQ(ftruncate(sparseFd, off_t(8) << 30), 0);
    close(sparseFd);

    struct Case {
        std::string path;
        std::string fault;
    };
    const Case cases[] = {
        {"/dev/zero", "is not a regular file"},
        {fifo.string(), "is not a regular file"},
        {sparse.string(), "holds 8589934592 bytes, more than a bench file's 1048576"},
        {dir.string(), "is not a regular file"},
    };
    const fs::path errors = dir / "stderr.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const int found = inChild([&] {
            alarm(5);  // ends a search that blocks: the child's code is then 100
            boundMemory();
            const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err < 0 || dup2(err, 2) < 0) return 101;
            setenv("KESTRANE_SIM_BENCH", c.path.c_str(), 1);
            void* handle = dlopen((dir / "libvelkin.so").c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) return 102;
            auto find = reinterpret_cast<decltype(&::c_vk_find_devices)>(dlsym(handle, "c_vk_find_devices"));
            return find(0, nullptr);
        });
        EXPECT_EQ(found, 0);
        EXPECT_EQ(linesOf(errors), std::vector<std::string>{"simulated bench: the bench file " + c.path + " " +
                                                            c.fault + ": no adapters"});
    }
    fs::remove_all(dir);
}

}  // namespace
