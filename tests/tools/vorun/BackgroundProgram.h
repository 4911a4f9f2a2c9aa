#pragma once
// A program of the project run in the background while the test goes on:
// its standard output and error go to files of a scratch folder, which the
// test reads while it runs. Whatever happens to the test, the process is
// ended and reaped when the object goes.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

class BackgroundProgram {
public:
    // Starts program with args; out and err are the files its standard
    // output and error go to.
    BackgroundProgram(const std::string& program, const std::vector<std::string>& args, const std::string& out,
                      const std::string& err)
        : m_out(out), m_err(err)
    {
        std::vector<std::string> store = {program};
        store.insert(store.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : store)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (outFd >= 0 && errFd >= 0) {
            m_pid = fork();
            if (m_pid == 0) {
                dup2(outFd, 1);
                dup2(errFd, 2);
                execv(program.c_str(), argv.data());
                std::fprintf(stderr, "cannot run %s\n", program.c_str());
                _exit(127);
            }
        }
        if (outFd >= 0)
            close(outFd);
        if (errFd >= 0)
            close(errFd);
    }
    ~BackgroundProgram()
    {
        if (Running()) {
            kill(m_pid, SIGKILL);
            Reap(true);
        }
    }
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    bool Running()
    {
        Reap(false);
        return m_pid > 0 && !m_ended;
    }

    // Waits up to ms for a line of standard output that begins with
    // prefix: the rest of the line, or "" when none came (or the program
    // ended first).
    std::string WaitForLine(const std::string& prefix, int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            // Asked before reading: once it has ended, what is read is
            // all it printed.
            const bool ran = Running();
            const std::string out = Out();
            for (size_t at = 0; at < out.size();) {
                const size_t nl = out.find('\n', at);
                if (nl == std::string::npos)
                    break;
                if (out.compare(at, prefix.size(), prefix) == 0)
                    return out.substr(at + prefix.size(), nl - at - prefix.size());
                at = nl + 1;
            }
            if (!ran || std::chrono::steady_clock::now() > end)
                return "";
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Asks the program to end (SIGTERM, or the signal given), after ms
    // kills it; its status as ToolRun gives it (128 + signal when a signal
    // ended it).
    int Stop(int ms, int signal = SIGTERM)
    {
        if (Running()) {
            kill(m_pid, signal);
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            while (Running() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (Running()) {
                kill(m_pid, SIGKILL);
                Reap(true);
            }
        }
        return Status();
    }
    int Status() const
    {
        if (!m_ended)
            return -1;
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
    }

    std::string Out() const { return Read(m_out); }
    std::string Err() const { return Read(m_err); }

    // Waits up to ms for text in the file at path (a log the program
    // writes); the file's text then.
    static std::string WaitForText(const std::string& path, const std::string& text, int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::string now = Read(path);
        while (now.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            now = Read(path);
        }
        return now;
    }

private:
    void Reap(bool wait)
    {
        if (m_pid <= 0 || m_ended)
            return;
        if (waitpid(m_pid, &m_status, wait ? 0 : WNOHANG) == m_pid)
            m_ended = true;
    }
    static std::string Read(const std::string& path)
    {
        std::string text;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char chunk[4096];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
                text.append(chunk, n);
            std::fclose(f);
        }
        return text;
    }

    std::string m_out, m_err;
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_ended = false;
};
