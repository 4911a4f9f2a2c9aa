/*
 * Steps through a program's arguments and converts option values with range checks. The caller
 * loops on Next, tests the current argument with Is, takes its value with Text, Int, Float or
 * Size, and passes what it does not know to Unknown. Errors go through Fail, which prints and
 * records them. The value readers write their outputs only on success, so defaults set beforehand
 * survive a bad value.
 */
#include "platform/cli/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cli {

bool ParseInt(const char* text, long long min, long long max, long long* out)
{
    if (!text || !*text)
        return false;
    // strtoll takes leading blanks; a number typed with them is still a
    // number, but "12abc" and "" are not.
    char* end = nullptr;
    // strtoll reports overflow only through errno and does not clear it on success, so an old
    // error would otherwise reject a good number.
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < min || v > max)
        return false;
    *out = v;
    return true;
}

bool ParseFloat(const char* text, float* out)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(text, &end);
    // strtof also accepts words such as "inf" and "nan", which the finite test turns away.
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

// The arguments and both texts are kept as pointers, so they must outlive this object.
CommandLine::CommandLine(int argc, char** argv, const char* tool, const char* usage)
    : m_argc(argc), m_argv(argv), m_tool(tool), m_usage(usage)
{
}

bool CommandLine::Next()
{
    while (!Stopped()) {
        if (++m_index >= m_argc)
            return false;
        m_arg = m_argv[m_index];
        // The first "--" is swallowed and makes all that follows plain, so in "-- --help" the
        // second word is an ordinary argument.
        if (!m_plain && std::strcmp(m_arg, "--") == 0) {
            m_plain = true;
            continue;
        }
        if (!m_plain && (std::strcmp(m_arg, "--help") == 0 || std::strcmp(m_arg, "-h") == 0)) {
            std::fputs(m_usage, stdout);
            m_help = true;
            return false;
        }
        return true;
    }
    return false;
}

// A lone "-" is not an option but an ordinary argument.
bool CommandLine::IsOption() const { return !m_plain && m_arg[0] == '-' && m_arg[1] != '\0'; }

bool CommandLine::Is(const char* option) const { return IsOption() && std::strcmp(m_arg, option) == 0; }

const char* CommandLine::TakeValue()
{
    if (m_index + 1 >= m_argc) {
        Fail(std::string(m_arg) + " needs a value");
        return nullptr;
    }
    // The next argument is taken whatever it looks like, so a negative number such as "-5" works
    // as a value. Next then goes on after it.
    return m_argv[++m_index];
}

bool CommandLine::Text(std::string* out)
{
    const char* option = m_arg;
    const char* v = TakeValue();
    if (!v)
        return false;
    if (!*v)
        return Fail(std::string(option) + " needs a value, not an empty one");
    *out = v;
    return true;
}

bool CommandLine::Int(int* out, int min, int max)
{
    const char* option = m_arg;
    const char* v = TakeValue();
    if (!v)
        return false;
    long long n = 0;
    if (!ParseInt(v, min, max, &n))
        return Fail(std::string(option) + ": \"" + v + "\" is not a whole number from " + std::to_string(min) +
                    " to " + std::to_string(max));
    *out = int(n);
    return true;
}

bool CommandLine::Float(float* out, float min, float max)
{
    const char* option = m_arg;
    const char* v = TakeValue();
    if (!v)
        return false;
    float f = 0.0f;
    // ParseFloat has already refused NaN, which would pass both range comparisons.
    if (!ParseFloat(v, &f) || f < min || f > max) {
        char range[96];
        std::snprintf(range, sizeof range, " from %g to %g", double(min), double(max));
        return Fail(std::string(option) + ": \"" + v + "\" is not a number" + range);
    }
    *out = f;
    return true;
}

bool CommandLine::Size(int* width, int* height, int min, int max)
{
    const char* option = m_arg;
    const char* v = TakeValue();
    if (!v)
        return false;
    // Splits at the first "x": "640x480" gives 640 and 480, while "640x" fails on its empty side
    // and "640x480x2" on the trailing text.
    const char* x = std::strchr(v, 'x');
    long long w = 0, h = 0;
    const bool ok = x && ParseInt(std::string(v, size_t(x - v)).c_str(), min, max, &w) &&
                    ParseInt(x + 1, min, max, &h);
    if (!ok)
        return Fail(std::string(option) + ": \"" + v + "\" is not a size WxH with sides from " +
                    std::to_string(min) + " to " + std::to_string(max));
    *width = int(w);
    *height = int(h);
    return true;
}

// The text depends on IsOption, so after "--" even a word with a leading dash is reported as an
// unexpected argument.
bool CommandLine::Unknown()
{
    if (IsOption())
        return Fail(std::string("unknown option ") + m_arg + " (" + m_tool + " --help lists the options)");
    return Fail(std::string("unexpected argument \"") + m_arg + "\" (" + m_tool + " --help shows the usage)");
}

// Only the first message is printed, so later errors do not bury the cause. The result is always
// false, so callers can return it directly.
bool CommandLine::Fail(const std::string& message)
{
    if (!m_failed)
        std::fprintf(stderr, "%s: %s\n", m_tool, message.c_str());
    m_failed = true;
    return false;
}

} // namespace cli
