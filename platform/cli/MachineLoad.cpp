/*
 * Turns the first number of the load text into an average and compares it with half the cores. Now
 * gathers the text and thread count, and FromText does the parsing, so it can be fed fixed text.
 */
#include "platform/cli/MachineLoad.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace cli {

MachineLoad MachineLoad::Now()
{
    const unsigned threads = std::thread::hardware_concurrency();
    std::ifstream in("/proc/loadavg");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromText(text, threads > 0 ? static_cast<int>(threads) : 1);
}

MachineLoad MachineLoad::FromText(const std::string& loadavg, int cores)
{
    const char* text = loadavg.c_str();
    char* end = nullptr;
    const double average = std::strtod(text, &end);
    // For "0.52 0.58" parsing stops at the space and gives 0.52. Empty text, as from a file that
    // cannot be opened, "nan", a negative number or "0.52x" all give -1, which means unknown.
    const bool read = end != text && std::isfinite(average) && average >= 0.0 &&
                      (*end == '\0' || *end == ' ' || *end == '\n');
    return MachineLoad(read ? average : -1.0, cores > 0 ? cores : 1);
}

std::string MachineLoad::Describe() const
{
    char text[128];
    if (!Known())
        std::snprintf(text, sizeof text, "machine load unknown on %d cores", m_cores);
    else
        std::snprintf(text, sizeof text, "machine load %.2f on %d cores%s", m_average, m_cores,
                      Busy() ? ": machine busy, figures only, no goal verdicts" : "");
    return text;
}

const char* MachineLoad::Verdict(bool met) const
{
    if (Busy())
        return "machine busy";
    return met ? "met" : "NOT met";
}

} // namespace cli
