/*
 * Turns vocc's argument list into a VoccOptions in one left-to-right pass and holds the usage
 * text. An argument that matches an option sets its field, taking the following argument where a
 * value is needed; one that is no option becomes the script path. Conditions that span several
 * options are checked after the loop, so their order on the command line does not matter. Parsing
 * stops at the first error, and fields set before it keep their new values, so the result is meant
 * for use only when true is returned.
 */
#include "VoccOptions.h"

#include "platform/cli/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Accepts text only when strtod consumes all of it and the value is finite and within low to high,
// both ends included. *out is written only on success, so a rejected value leaves the default in
// place. With the 0.001 to 10 of --step, "0.05" passes, "0.05s" stops at the 's' and "0" is below
// the range.
bool Number(const char* text, double low, double high, double* out)
{
    // For "" strtod converts nothing and leaves end at the terminator, which would pass the *end
    // test below as a 0.
    if (!*text)
        return false;
    char* end = nullptr;
    // strtod sets errno on overflow but never clears it, so a value left by an earlier call would
    // reject a good number.
    errno = 0;
    const double value = std::strtod(text, &end);
    // strtod also reads "nan" and "inf". A NaN compares false with both bounds, so only isfinite
    // keeps it out.
    if (*end || errno || !std::isfinite(value) || value < low || value > high)
        return false;
    *out = value;
    return true;
}

} // namespace

const char* VoccUsage()
{
    return "usage: vocc [options] SCRIPT.vos\n"
           "Compiles a mission script, writes its listing and can run one of its events,\n"
           "printing every built-in function the script calls.\n"
           "\n"
           "  -I, --include DIR     look for included scripts in DIR (the last one given is\n"
           "                        searched first, then the others, then the data root)\n"
           "  -p, --package FILE    read scripts and included scripts from this package too\n"
           "  -o, --listing FILE    where the listing goes (default: SCRIPT.vos.log)\n"
           "  -d, --dump-dir DIR    folder the \"dump\" directive writes into\n"
           "                        (default: the script's folder)\n"
           "  -D, --define NAME=TEXT  a predefined name, as the game's console variables\n"
           "                        answer them (#include \"@NAME\", Variable(\"NAME\"))\n"
           "  -r, --run EVENT       after a clean compile, start EVENT and run the scripts\n"
           "      --object NAME     the object whose process runs it (default: the newest\n"
           "                        object that has the event)\n"
           "      --seconds S       game time to run for (default 10)\n"
           "      --step S          refresh step in seconds (default 0.05)\n"
           "      --budget N        instructions one run may take without waiting\n"
           "                        (default 0: no count; as in the game, a run is\n"
           "                        stopped after 5 seconds without a wait)\n"
           "  -q, --quiet           do not print the listing\n"
           "  -h, --help            this text\n"
           "\n"
           "Exit status: 0 compiled (and ran), 1 the script has errors, 2 bad usage or\n"
           "files that cannot be read or written.\n";
}

bool ParseVoccOptions(int argc, char** argv, VoccOptions* o, std::string* error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop does not
        // read it again as an option. It is taken whatever it looks like: "-o -q" names the
        // listing "-q" and leaves quiet off.
        const auto value = [&](const char** out) {
            if (i + 1 >= argc) {
                *error = "option '" + a + "' needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "-h" || a == "--help") {
            o->help = true;
        } else if (a == "-q" || a == "--quiet") {
            o->quiet = true;
        } else if (a == "-I" || a == "--include") {
            if (!value(&v))
                return false;
            o->includePaths.push_back(v);
        } else if (a == "-p" || a == "--package") {
            if (!value(&v))
                return false;
            o->packages.push_back(v);
        } else if (a == "-o" || a == "--listing") {
            if (!value(&v))
                return false;
            o->listing = v;
        } else if (a == "-d" || a == "--dump-dir") {
            if (!value(&v))
                return false;
            o->dumpFolder = v;
        } else if (a == "-D" || a == "--define") {
            if (!value(&v))
                return false;
            // The split is at the first '=', so the text may hold more of them or be empty:
            // "A=b=c" defines A as "b=c" and "A=" defines A as "". An empty name is refused.
            const char* equals = strchr(v, '=');
            if (!equals || equals == v) {
                *error = std::string("option '") + a + "' takes NAME=TEXT, not '" + v + "'";
                return false;
            }
            o->defines.emplace_back(std::string(v, size_t(equals - v)), std::string(equals + 1));
        } else if (a == "-r" || a == "--run") {
            if (!value(&v))
                return false;
            o->run = v;
        } else if (a == "--object") {
            if (!value(&v))
                return false;
            o->object = v;
        } else if (a == "--seconds") {
            if (!value(&v))
                return false;
            if (!Number(v, 0.0, 1e6, &o->seconds)) {
                *error = std::string("option '--seconds' takes a number of seconds (0 to 1000000), not '") + v + "'";
                return false;
            }
        } else if (a == "--step") {
            if (!value(&v))
                return false;
            // The lower bound keeps the step above zero, as Run divides the seconds by it. At the
            // extremes 1000000 / 0.001 gives 1000000000 steps, which still fits a 32-bit int.
            if (!Number(v, 0.001, 10.0, &o->step)) {
                *error = std::string("option '--step' takes seconds from 0.001 to 10, not '") + v + "'";
                return false;
            }
        } else if (a == "--budget") {
            if (!value(&v))
                return false;
            if (!cli::ParseInt(v, 0, LLONG_MAX, &o->budget)) {
                *error = std::string("option '--budget' takes a whole number, not '") + v + "'";
                return false;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            *error = "unknown option '" + a + "'";
            return false;
        } else if (o->script.empty()) {
            // A lone "-" also lands here, because an unknown option needs at least two characters.
            // An empty argument leaves script empty and so counts as none given.
            o->script = a;
        } else {
            *error = "more than one script given ('" + o->script + "', '" + a + "')";
            return false;
        }
    }
    // Help needs no script, but it does not end the loop either: a bad option beside -h is still
    // an error.
    if (!o->help && o->script.empty()) {
        *error = "no script given";
        return false;
    }
    // Empty means not given, so --run "" together with --object fails here too.
    if (o->run.empty() && !o->object.empty()) {
        *error = "option '--object' needs '--run'";
        return false;
    }
    return true;
}
