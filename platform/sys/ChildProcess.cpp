#include "platform/sys/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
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

int RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& outputFile,
               int timeoutSeconds)
{
    std::vector<std::string> store = {program};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : store)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;

    timespec begin{};
    clock_gettime(CLOCK_MONOTONIC, &begin);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR)
            return -1;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - begin.tv_sec >= timeoutSeconds) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        usleep(10 * 1000);
    }
}

} // namespace pl
