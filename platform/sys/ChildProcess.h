#pragma once
#include <map>
#include <string>
#include <vector>

// Other programs run from this one, and how long this one has been
// running.
namespace pl {

// Seconds since the system started this process (its command ran), to
// about a hundredth of a second; a negative value when the system does not
// say.
double ProcessAgeSeconds();

// Where a program run from this one writes and what it is given.
struct ChildSetup {
    // The files its standard output and standard error go to, made or
    // emptied. No error file: errors go with the output; neither: both go
    // where this program's own go.
    std::string outputFile;
    std::string errorFile;
    // Variables changed for it: set to the value, or removed when the value
    // is empty.
    std::map<std::string, std::string> environment;
    // The largest file it may write, in bytes: a write past it fails with
    // EFBIG (as on a full disk) instead of ending the program. 0: no limit.
    long fileLimit = 0;
};

// The environment this program has, with the changes made (as
// ChildSetup::environment says): built before a child starts, since a child
// of a threaded program may only make calls that are safe in a signal
// handler until it runs the new program.
std::vector<std::string> ChangedEnvironment(const std::map<std::string, std::string>& changes);
// The texts' pointers, a null after them: a new program's arguments or
// environment. They point into texts, which must outlive them.
std::vector<char*> Pointers(std::vector<std::string>& texts);

// A program running beside this one, started with its arguments as given
// (no shell between). One that still runs when the object goes is killed
// and reaped, so no test or tool leaves a process behind.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const ChildSetup& setup = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when it could not be started: no such program, or an output
    // file that cannot be made.
    bool Started() const { return m_pid > 0; }
    int Pid() const { return m_pid; }
    // Whether it still runs (one that has ended is reaped here).
    bool Running();
    // Waits at most seconds for it to end; true when it has ended.
    bool Wait(double seconds);
    // Sends the signal while it runs.
    void Signal(int signal);
    // Ends it at once and reaps it.
    void Kill();
    // Once it has ended: its exit status, or 128 + the number of the signal
    // that ended it. -1 while it runs and when it never started.
    int Status() const;
    // It ended by exiting (not by a signal).
    bool Exited() const;

private:
    void Reap(bool block);

    int m_pid = -1;
    int m_status = 0;
    bool m_ended = false;
};

// Runs program with args, its standard output and error written to
// outputFile, and waits for it at most timeoutSeconds; a program still
// running then is killed. Its exit status; -1 when it could not be run,
// ended by a signal or was killed for the time.
int RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& outputFile,
               int timeoutSeconds);

} // namespace pl
