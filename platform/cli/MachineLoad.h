#pragma once
#include <string>

// How busy the machine is when a benchmark starts. A figure measured while
// other work holds more than half the cores says little about the program,
// so a benchmark states the load before it runs and then judges a goal
// only on a quiet machine:
//
//     const cli::MachineLoad load = cli::MachineLoad::Now();
//     std::printf("%s\n", load.Describe().c_str());
//     ...
//     std::printf("%.1f frames/s  (goal >= 2000: %s)\n", rate, load.Verdict(rate >= 2000));
namespace cli {

class MachineLoad {
public:
    // The one-minute load average of the system and its hardware threads.
    static MachineLoad Now();
    // From the text of /proc/loadavg ("0.52 0.58 0.59 1/467 12345"); the
    // average is unknown when the text does not start with a number.
    static MachineLoad FromText(const std::string& loadavg, int cores);

    bool Known() const { return m_average >= 0.0; }
    double Average() const { return m_average; }
    int Cores() const { return m_cores; }
    // Above half the cores: no goal verdicts. An unknown load is not busy
    // (there is nothing to hold against the figures).
    bool Busy() const { return Known() && m_average > m_cores / 2.0; }

    // "machine load 0.52 on 8 cores", with what that means for verdicts
    // when the machine is busy.
    std::string Describe() const;
    // "met" or "NOT met" on a quiet machine; "machine busy" otherwise.
    const char* Verdict(bool met) const;

private:
    MachineLoad(double average, int cores) : m_average(average), m_cores(cores) {}
    double m_average; // below 0 when unknown
    int m_cores;
};

} // namespace cli
