// The trial load: the game library loaded first by the checker, a program of
// its own, so that a library that kills the loader is refused, not obeyed.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/library_file.h"
#include "host/library_refusal.h"
#include "host/text.h"

namespace host {

namespace {

// "SIGSEGV" and the like.
std::string signalName(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

// The signals a process gets from its own fault: a crash of the loader, or
// its assertion (abort).
bool crashSignal(int signal) {
    for (const int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS})
        if (signal == s) return true;
    return false;
}

// Whether the stop descriptor is readable: a stop was asked for.
bool stopAsked(int stop) {
    if (stop < 0) return false;
    struct pollfd p = {stop, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&p, 1, 0)) < 0 && errno == EINTR) {
    }
    return ready > 0 && (p.revents & (POLLIN | POLLHUP));
}

// The interpreter a program file names: its "#!" line's, or its ELF
// header's (PT_INTERP); "" when it names none or cannot be read.
std::string interpreterOf(const std::string& program) {
    std::ifstream in(program, std::ios::binary);
    char start[2] = {};
    if (!in.read(start, 2)) return "";
    if (start[0] == '#' && start[1] == '!') {
        std::string line;
        std::getline(in, line);
        const std::size_t from = line.find_first_not_of(" \t");
        if (from == std::string::npos) return "";
        return line.substr(from, line.find_first_of(" \t\r", from) - from);
    }
    Elf64_Ehdr eh{};
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_phentsize != sizeof(Elf64_Phdr))
        return "";
    for (unsigned i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph{};
        in.seekg(static_cast<std::streamoff>(eh.e_phoff + i * sizeof ph));
        if (!in.read(reinterpret_cast<char*>(&ph), sizeof ph)) return "";
        if (ph.p_type != PT_INTERP || ph.p_filesz == 0 || ph.p_filesz > 4096) continue;
        std::string path(ph.p_filesz, '\0');
        in.seekg(static_cast<std::streamoff>(ph.p_offset));
        if (!in.read(path.data(), static_cast<std::streamsize>(path.size()))) return "";
        return path.substr(0, path.find('\0'));
    }
    return "";
}

// The descriptors open in this process, below the limit; -1 when the limit
// is too high to count them.
long openDescriptors(rlim_t limit) {
    if (limit == RLIM_INFINITY || limit > (1u << 20)) return -1;
    long open = 0;
    for (rlim_t fd = 0; fd < limit; ++fd)
        if (::fcntl(static_cast<int>(fd), F_GETFD) != -1) ++open;
    return open;
}

// The first descriptors of the checker (1 and 2 its output, 3 the library)
// are given from descriptors above them; a copy, the lowest free one, when
// `fd` is one of them.
constexpr int kCheckerDescriptors = 4;
int outOfTheWay(int fd) { return fd >= kCheckerDescriptors ? fd : ::fcntl(fd, F_DUPFD_CLOEXEC, kCheckerDescriptors); }

}  // namespace

std::string LibraryFile::checker() {
    // Beside the host's library (the build tree), or in ../libexec from it
    // (the installed layout).
    static const char here = 0;
    Dl_info info;
    if (!dladdr(&here, &info) || !info.dli_fname) return "";
    const std::string library = info.dli_fname;
    const std::size_t slash = library.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : library.substr(0, slash);
    for (const std::string& candidate :
         {folder + "/" + kCheckerName, folder + "/../libexec/" + kCheckerName}) {
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return candidate;
    }
    return "";
}

void* LibraryFile::load(int stop) {
    trialLoad(stop);
    if (stopAsked(stop)) throw LoadStopped("the load of the game library " + path_ + " was stopped");
    return loadUntried();
}

void LibraryFile::trialLoad(int stop) const {
    const auto stopped = [&] { return LoadStopped("the trial load of the game library " + path_ + " was stopped"); };
    if (stopAsked(stop)) throw stopped();
    const std::string program = checker();
    if (program.empty())
        throw refusal(path_, std::string("the program that loads it first, apart (") + kCheckerName +
                                 "), is neither beside the host's library nor in ../libexec from it");
    const std::string named = "the program that loads it first, apart, " + program;
    const auto cannotRun = [&](const std::string& why) {
        return refusal(path_, "its trial load cannot start: " + named + ", cannot be run: " + why);
    };
    const auto cannot = [&](const char* what, int error) {
        return refusal(path_, std::string("its trial load cannot start (") + what + "): " + std::strerror(error));
    };
    // Out of descriptors: what the trial needs, beside what is open, and the limit.
    const auto tooFew = [&](int more) {
        struct rlimit limit {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        const long open = openDescriptors(limit.rlim_cur);
        return refusal(path_, "its trial load cannot start: the process may have " +
                                  std::to_string(limit.rlim_cur) + " descriptors open (ulimit -n), and it needs " +
                                  (open < 0 ? std::to_string(more) + " more"
                                            : std::to_string(open + more) + ": the " + std::to_string(open) +
                                                  " open and " + std::to_string(more) + " for the trial load"));
    };
    const bool libraryInTheWay = fd_ < kCheckerDescriptors;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        if (errno == EMFILE) throw tooFew(kTrialDescriptors + libraryInTheWay);
        throw cannot("pipe", errno);
    }
    const int written = outOfTheWay(out[1]);
    if (written != out[1]) ::close(out[1]);
    const int library = written < 0 ? -1 : outOfTheWay(fd_);
    if (written < 0 || library < 0) {
        const int error = errno;
        ::close(out[0]);
        if (written >= 0) ::close(written);
        if (error == EMFILE || error == EINVAL) throw tooFew(kTrialDescriptors + 1 + libraryInTheWay);
        throw cannot("dup", error);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, written, 1);
    posix_spawn_file_actions_adddup2(&actions, written, 2);
    posix_spawn_file_actions_adddup2(&actions, library, 3);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
    posix_spawn_file_actions_addclosefrom_np(&actions, kCheckerDescriptors);
#endif
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    // The checker dies with this process (given its id, it checks that this
    // is still its parent once it has asked to).
    std::string fd = "3", shown = path_, parent = std::to_string(::getpid());
    char* argv[] = {const_cast<char*>(program.c_str()), fd.data(), shown.data(), parent.data(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (library != fd_) ::close(library);
    ::close(written);
    if (spawned != 0) {
        ::close(out[0]);
        // The program is there: a missing file is its interpreter.
        const std::string interpreter = spawned == ENOENT ? interpreterOf(program) : "";
        if (!interpreter.empty() && ::access(interpreter.c_str(), F_OK) != 0)
            throw cannotRun("its interpreter " + printable(interpreter, 300) + " is missing");
        throw cannotRun(std::strerror(spawned));
    }
    // What it says (its first and last bytes, if it says much), up to a
    // bound; a load that never ends is stopped, and a stop ends it at once.
    constexpr std::size_t kKept = 65536;
    std::string said;
    bool late = false, ended = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kTrialSeconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            late = true;
            ::kill(child, SIGKILL);
            break;
        }
        struct pollfd p[2] = {{out[0], POLLIN, 0}, {stop, POLLIN, 0}};
        const int ready = ::poll(p, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        if (p[1].revents & (POLLIN | POLLHUP)) {
            ended = true;
            ::kill(child, SIGKILL);
            break;
        }
        if (!p[0].revents) continue;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
        if (said.size() > 2 * kKept) {
            said.erase(kKept, said.size() - 2 * kKept);
            said[kKept] = '\n';
        }
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw refusal(path_, std::string("its trial load cannot be awaited: ") + std::strerror(errno));
    }
    // A stop that came as it ended (the same signal to both, from a
    // terminal) is a stop too.
    if (ended || (!late && stopAsked(stop))) throw stopped();
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < said.size();) {
        const std::size_t end = std::min(said.find('\n', at), said.size());
        if (end > at) lines.push_back(said.substr(at, end - at));
        at = end + 1;
    }
    const bool started = !lines.empty() && lines.front() == kCheckerLoading;
    const bool exited = !late && WIFEXITED(status);
    if (exited && WEXITSTATUS(status) == 0 && started && lines.back() == kCheckerLoaded) return;
    // Its own refusal, in the words the host would have said.
    const std::string mine = "cannot load the game library";
    if (exited && started && WEXITSTATUS(status) == kRefused)
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (line->rfind(mine, 0) == 0) throw std::runtime_error(*line);
    // What the loader said as it stopped, if anything.
    std::string words;
    for (const char* mark : {"Inconsistency detected", "ERROR:", ""})
        for (const std::string& line : lines)
            if (words.empty() && line != kCheckerLoading && line != kCheckerLoaded &&
                line.find(mark) != std::string::npos)
                words = line;
    const int signal = !late && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    const std::string apart = "its trial load, in a separate process, ";
    const std::string ending =
        exited ? "exit status " + std::to_string(WEXITSTATUS(status)) : signal ? signalName(signal) : "";
    std::string how;
    if (late) {
        how = apart + "did not end within " + std::to_string(kTrialSeconds) + " s";
    } else if (signal == SIGINT || signal == SIGTERM || signal == SIGHUP) {
        how = apart + "was stopped by " + signalName(signal);
    } else if (signal && !crashSignal(signal)) {
        // Not sent by this process (it kills the checker only when late or
        // stopped, said above); what sent it cannot be told.
        how = apart + "was killed by " + signalName(signal) +
              ", which no crash of the loader sends: it came from outside (the system short of memory, another "
              "process) or from the library's own code";
    } else if (!started) {
        how = "its trial load cannot start: " + named +
              (exited && WEXITSTATUS(status) == kCheckerUsage ? ", does not take the host's arguments ("
                                                             : ", ended before it loaded the library (") +
              ending + ")";
    } else if (exited && WEXITSTATUS(status) == 0) {
        how = "its trial load did not finish: " + named + ", ended with status 0 without saying that the library loaded";
    } else {
        how = "the loader " + std::string(signal ? "crashed on it (" : "stopped on it (") + ending +
              ") in its trial load, in a separate process";
    }
    throw refusal(path_, how + (words.empty() ? "" : ": " + printable(words, 300)));
}

}  // namespace host
