/*
 * Finds the running executable's folder through /proc/self/exe and caches it for the process, then
 * builds paths to files beside it. Opens a document by checking that it is a regular file and
 * spawning xdg-open with its absolute path. The launcher runs with the executable's folder as its
 * working directory, and a detached thread reaps it.
 */
#include "platform/FileLocations.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace orvanta::kestrane::gui::platform {

namespace {

std::string readExecutableDirectory() {
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink adds no terminator, and a result that fills the whole buffer may be cut short, so
    // that case also counts as unreadable.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return ".";
    std::string path(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // An executable in the root folder: its folder is the root itself.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::string executableDirectory() {
    static std::once_flag once;
    static std::string cache;
    // call_once makes the first caller do the lookup even when several threads ask at once; every
    // later call returns a copy of the cached string.
    std::call_once(once, [] { cache = readExecutableDirectory(); });
    return cache;
}

std::string pathInExecutableDirectory(const std::string& name) { return executableDirectory() + "/" + name; }

std::string partsDirectory() { return pathInExecutableDirectory("parts"); }
std::string productManualPath() { return pathInExecutableDirectory("kestrane.pdf"); }
std::string velkinManualPath() { return pathInExecutableDirectory("velkin.pdf"); }
std::string tamselManualPath() { return pathInExecutableDirectory("tamsel.pdf"); }

bool openDocument(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;

    // An absolute path can never be taken for one of the launcher's options.
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(path, error).string();
    if (error) return false;

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    const std::string workingDirectory = executableDirectory();
    // The launcher starts in the executable's folder, not in the caller's working directory.
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());

    std::string program = "xdg-open";
    // posix_spawnp takes non-const char pointers: program owns its own buffer, and the list must
    // end with nullptr.
    std::vector<char*> argv{program.data(), const_cast<char*>(absolute.c_str()), nullptr};
    pid_t child = 0;
    // The p variant searches PATH for xdg-open, and the current environment is passed on
    // unchanged.
    const int started = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;

    // The launcher may run as long as the viewer does; reap it off this thread.
    std::thread([child] {
        int status = 0;
        // waitpid is retried only when a signal interrupts it; reaping the finished launcher keeps
        // it from lingering as a zombie.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}

}  // namespace orvanta::kestrane::gui::platform
