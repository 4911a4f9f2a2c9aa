#pragma once
#include <string>

// The command line of one of the project's tools, read argument by argument:
// "--help" and "-h" print the usage on standard output and stop; a bad
// option or value prints one line on standard error naming it and stops.
//
//     cli::CommandLine cl(argc, argv, "kpack", kUsage);
//     while (cl.Next()) {
//         if (cl.Is("--frames"))
//             cl.Int(&frames, 1, 100000);
//         else if (!cl.IsOption())
//             files.push_back(cl.Arg());
//         else
//             cl.Unknown();
//     }
//     if (cl.Stopped())
//         return cl.Status();
//
// After "--" every argument counts as a plain one, so names that start
// with '-' can be given.
namespace cli {

// The whole text as a whole number within [min, max]; false otherwise.
bool ParseInt(const char* text, long long min, long long max, long long* out);
// The whole text as a finite number; false otherwise.
bool ParseFloat(const char* text, float* out);

class CommandLine {
public:
    CommandLine(int argc, char** argv, const char* tool, const char* usage);

    // Steps to the next argument; false at the end, after help was shown or
    // after an error.
    bool Next();
    const char* Arg() const { return m_arg; }
    // The current argument is an option ("-x", "--name"); a lone "-" and
    // everything after "--" are not.
    bool IsOption() const;
    bool Is(const char* option) const;

    // The value(s) after the current option, consumed; each false (with its
    // error line) when missing or malformed.
    bool Text(std::string* out);
    bool Int(int* out, int min, int max);
    bool Float(float* out, float min, float max);
    // "WxH", each side within [min, max].
    bool Size(int* width, int* height, int min, int max);

    // Error lines: "<tool>: unknown option <arg>" and "<tool>: <message>".
    // Both stop the parse; always false.
    bool Unknown();
    bool Fail(const std::string& message);

    // Help was shown or an error reported: the tool ends with Status().
    bool Stopped() const { return m_help || m_failed; }
    // 0 after help, 2 after an error, 0 otherwise.
    int Status() const { return m_failed ? 2 : 0; }
    const char* Tool() const { return m_tool; }

private:
    const char* TakeValue();

    int m_argc;
    char** m_argv;
    const char* m_tool;
    const char* m_usage;
    int m_index = 0;
    const char* m_arg = "";
    bool m_plain = false;  // after "--"
    bool m_help = false;
    bool m_failed = false;
};

} // namespace cli
