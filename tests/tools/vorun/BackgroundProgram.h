#pragma once
// A program of the project run in the background while the test goes on:
// its standard output and error go to files of a scratch folder, which the
// test reads while it runs. Whatever happens to the test, the process is
// ended and reaped when the object goes.
#include "platform/sys/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

class BackgroundProgram {
public:
    // Starts program with args; out and err are the files its standard
    // output and error go to.
    BackgroundProgram(const std::string& program, const std::vector<std::string>& args, const std::string& out,
                      const std::string& err)
        : m_out(out), m_err(err), m_child(program, args, Setup(out, err))
    {
    }

    bool Started() const { return m_child.Started(); }
    pid_t Pid() const { return m_child.Pid(); }
    bool Running() { return m_child.Running(); }

    // Seconds of processor time the program has used, user and system;
    // negative when they cannot be read.
    double CpuSeconds() const
    {
        std::ifstream file("/proc/" + std::to_string(Pid()) + "/stat");
        const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The fields after the program's name, which ends with the last ')'.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 > stat.size())
            return -1.0;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        unsigned long long user = 0, system = 0;
        // state is field 3; utime and stime are fields 14 and 15.
        for (int n = 3; n <= 15 && fields >> field; ++n) {
            if (n == 14)
                user = std::stoull(field);
            if (n == 15)
                system = std::stoull(field);
        }
        return double(user + system) / double(sysconf(_SC_CLK_TCK));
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
        if (m_child.Running()) {
            m_child.Signal(signal);
            if (!m_child.Wait(ms / 1000.0))
                m_child.Kill();
        }
        return Status();
    }
    int Status() const { return m_child.Status(); }

    std::string Out() const { return Read(m_out); }
    std::string Err() const { return Read(m_err); }

    // Waits up to ms for text in the file at path (a log the program
    // writes), after the first after in it when one is given; the file's
    // text then.
    static std::string WaitForText(const std::string& path, const std::string& text, int ms,
                                   const std::string& after = "")
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        const auto found = [&](const std::string& log) {
            const size_t from = log.find(after);
            return from != std::string::npos && log.find(text, from + after.size()) != std::string::npos;
        };
        std::string now = Read(path);
        while (!found(now) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            now = Read(path);
        }
        return now;
    }

private:
    static pl::ChildSetup Setup(const std::string& out, const std::string& err)
    {
        pl::ChildSetup setup;
        setup.outputFile = out;
        setup.errorFile = err;
        return setup;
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
    pl::ChildProcess m_child;
};
