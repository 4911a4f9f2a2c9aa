#include "platform/sys/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pl {

double ProcessAgeSeconds()
{
    // Field 22 of the process's stat line: its start in clock ticks since
    // the system booted. The command name (field 2) may hold blanks and
    // parentheses, so the count starts after its last ')'.
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f)
        return -1.0;
    char line[1024];
    const size_t got = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[got] = '\0';
    const char* at = std::strrchr(line, ')');
    if (!at)
        return -1.0;
    // After ")" come fields 3 on: the start is the 20th of them.
    unsigned long long start = 0;
    int field = 2;
    for (const char* p = at + 1; *p && field < 22; ++p) {
        if (*p != ' ')
            continue;
        if (++field == 22 && std::sscanf(p + 1, "%llu", &start) != 1)
            return -1.0;
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (field != 22 || ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1.0;
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - double(start) / double(ticks);
}

std::vector<std::string> ChangedEnvironment(const std::map<std::string, std::string>& changes)
{
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e) {
        const char* equals = std::strchr(*e, '=');
        const std::string name = equals ? std::string(*e, size_t(equals - *e)) : std::string(*e);
        if (changes.find(name) == changes.end())
            entries.emplace_back(*e);
    }
    for (const auto& change : changes)
        if (!change.second.empty())
            entries.push_back(change.first + "=" + change.second);
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& t : texts)
        pointers.push_back(&t[0]);
    pointers.push_back(nullptr);
    return pointers;
}

namespace {

int OpenOutput(const std::string& path)
{
    return path.empty() ? -1 : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Starts the program by fork, for a child that must set a file limit of
// its own before it runs the program (posix_spawn cannot). The child's
// start is reported through a pipe: closed unwritten when the program
// ran, the error when it did not. The process id, or -1 when the program
// did not run.
int ForkWithLimit(const std::string& program, char* const* argv, char* const* envp, int outFd, int errFd,
                  long fileLimit)
{
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const rlimit limit{rlim_t(fileLimit), rlim_t(fileLimit)};
    const pid_t pid = fork();
    if (pid == 0) {
        if (outFd >= 0)
            dup2(outFd, 1);
        if (errFd >= 0)
            dup2(errFd, 2);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, nullptr);
        setrlimit(RLIMIT_FSIZE, &limit);
        execve(program.c_str(), argv, envp);
        const int failed = errno;
        (void)!write(report[1], &failed, sizeof failed);
        _exit(127);
    }
    close(report[1]);
    if (pid > 0) {
        int failed = 0;
        ssize_t got;
        while ((got = read(report[0], &failed, sizeof failed)) < 0 && errno == EINTR) {
        }
        if (got > 0) {
            // The program never ran: reaped here, nothing to wait for later.
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            close(report[0]);
            return -1;
        }
    }
    close(report[0]);
    return pid;
}

// Starts the program without copying this process: posix_spawn shares the
// memory until the program runs, where fork copies the page tables of the
// whole process (hundreds of megabytes of them for a program under the
// address sanitizer) only for exec to drop them again. The process id, or
// -1 when the program could not run.
int Spawn(const std::string& program, char* const* argv, char* const* envp, int outFd, int errFd)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    int error = 0;
    if (outFd >= 0)
        error = posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    if (error == 0 && errFd >= 0)
        error = posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid = -1;
    if (error == 0)
        error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const ChildSetup& setup)
{
    std::vector<std::string> argStore = {program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv = Pointers(argStore);
    std::vector<std::string> envStore = ChangedEnvironment(setup.environment);
    std::vector<char*> envp = Pointers(envStore);

    const int outFd = OpenOutput(setup.outputFile);
    const int errFd = setup.errorFile.empty() ? outFd : OpenOutput(setup.errorFile);
    const bool ready = (setup.outputFile.empty() || outFd >= 0) && (setup.errorFile.empty() || errFd >= 0);
    if (ready) {
        const int pid = setup.fileLimit > 0
                            ? ForkWithLimit(program, argv.data(), envp.data(), outFd, errFd, setup.fileLimit)
                            : Spawn(program, argv.data(), envp.data(), outFd, errFd);
        if (pid > 0)
            m_pid = pid;
    }
    if (errFd >= 0 && errFd != outFd)
        close(errFd);
    if (outFd >= 0)
        close(outFd);
}

ChildProcess::~ChildProcess()
{
    if (Running())
        Kill();
}

void ChildProcess::Reap(bool block)
{
    if (m_pid <= 0 || m_ended)
        return;
    for (;;) {
        const pid_t done = waitpid(m_pid, &m_status, block ? 0 : WNOHANG);
        if (done == m_pid) {
            m_ended = true;
            return;
        }
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0) {
            // Reaped elsewhere (a SIGCHLD set to be ignored): gone all the same.
            m_status = 0;
            m_ended = true;
        }
        return;
    }
}

bool ChildProcess::Running()
{
    Reap(false);
    return m_pid > 0 && !m_ended;
}

namespace {

double SecondsSince(const timespec& begin)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - begin.tv_sec) + double(now.tv_nsec - begin.tv_nsec) * 1e-9;
}

// A descriptor that becomes readable when the process ends, or -1 where
// the kernel has none (before Linux 5.3).
int OpenProcessHandle(int pid)
{
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

} // namespace

bool ChildProcess::Wait(double seconds)
{
    timespec begin{};
    clock_gettime(CLOCK_MONOTONIC, &begin);
    if (!Running())
        return true;
    // Sleeps until the process ends or the time is up: a test waiting on a
    // program that ends in 20 ms waits 20 ms, not up to the next look.
    // The process is not reaped before the handle is open, so its number
    // cannot have gone to another one.
    const int handle = OpenProcessHandle(m_pid);
    while (Running()) {
        const double left = seconds - SecondsSince(begin);
        if (left <= 0.0)
            break;
        if (handle >= 0) {
            pollfd ended{handle, POLLIN, 0};
            // Rounded up, so that a wait never ends just before its limit.
            const double ms = std::ceil(left * 1000.0);
            poll(&ended, 1, ms > 1e9 ? 1000000000 : int(ms));
        } else {
            usleep(useconds_t(std::min(left, 0.005) * 1e6) + 1);
        }
    }
    if (handle >= 0)
        close(handle);
    return !Running();
}

void ChildProcess::Signal(int signal)
{
    if (Running())
        kill(m_pid, signal);
}

void ChildProcess::Kill()
{
    if (!Running())
        return;
    kill(m_pid, SIGKILL);
    Reap(true);
}

int ChildProcess::Status() const
{
    if (m_pid <= 0 || !m_ended)
        return -1;
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
}

bool ChildProcess::Exited() const { return m_pid > 0 && m_ended && WIFEXITED(m_status); }

int RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& outputFile,
               int timeoutSeconds)
{
    ChildSetup setup;
    setup.outputFile = outputFile;
    ChildProcess child(program, args, setup);
    if (!child.Started())
        return -1;
    if (!child.Wait(timeoutSeconds)) {
        child.Kill();
        return -1;
    }
    return child.Exited() ? child.Status() : -1;
}

} // namespace pl
