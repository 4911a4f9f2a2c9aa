#pragma once
// Runs one of the project's tools as its own process and keeps what it
// said: the exit status, standard output and standard error. Optionally the
// environment is changed for it and its files are limited in size (writes
// past the limit then fail with EFBIG, as on a full disk), so that tests see
// what a tool leaves behind when a write fails.
#include "platform/sys/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace toolrun {

struct Options {
    // Variables set for the tool; an empty value removes the variable.
    std::map<std::string, std::string> env;
    // Largest file the tool may write, in bytes; 0: no limit.
    long fileLimit = 0;
    int timeoutSeconds = 120;
};

struct Result {
    int status = -1; // exit status; 128 + signal when killed
    std::string out, err;

    // The lines of standard error.
    std::vector<std::string> ErrLines() const
    {
        std::vector<std::string> lines;
        size_t pos = 0;
        while (pos < err.size()) {
            const size_t nl = err.find('\n', pos);
            lines.push_back(err.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
            if (nl == std::string::npos)
                break;
            pos = nl + 1;
        }
        return lines;
    }
};

inline std::string ReadAll(const std::string& path)
{
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            out.append(chunk, n);
        std::fclose(f);
    }
    return out;
}

inline Result Run(const std::string& program, const std::vector<std::string>& args, const Options& options = {})
{
    Result r;
    char outName[] = "/tmp/vo_tool_out_XXXXXX", errName[] = "/tmp/vo_tool_err_XXXXXX";
    const int outFd = mkstemp(outName), errFd = mkstemp(errName);
    if (outFd >= 0)
        close(outFd);
    if (errFd >= 0)
        close(errFd);
    if (outFd < 0 || errFd < 0) {
        ADD_FAILURE() << "no temporary files for the tool's output";
        return r;
    }
    pl::ChildSetup setup;
    setup.outputFile = outName;
    setup.errorFile = errName;
    setup.environment = options.env;
    setup.fileLimit = options.fileLimit;
    pl::ChildProcess child(program, args, setup);
    if (!child.Started()) {
        r.status = 127; // as a shell says it
        r.err = "cannot run " + program + "\n";
        unlink(outName);
        unlink(errName);
        return r;
    }
    {
        if (!child.Wait(options.timeoutSeconds)) {
            child.Kill();
            ADD_FAILURE() << program << " did not end within " << options.timeoutSeconds << " s";
        }
        r.status = child.Status();
    }
    r.out = ReadAll(outName);
    r.err = ReadAll(errName);
    unlink(outName);
    unlink(errName);
    return r;
}

// Every entry below folder, as paths relative to it ("a", "a/b.txt", ...).
inline std::set<std::string> Listing(const std::string& folder, const std::string& prefix = "")
{
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string rel = prefix.empty() ? name : prefix + "/" + name;
        names.insert(rel);
        struct stat st;
        if (lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            const std::set<std::string> inner = Listing(folder + "/" + name, rel);
            names.insert(inner.begin(), inner.end());
        }
    }
    closedir(dir);
    return names;
}

inline bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// mkdir -p.
inline bool MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0777);
    mkdir(path.c_str(), 0777);
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

inline bool WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A run that ended with `status` and exactly one line on standard error
// containing each of `needles`.
inline void ExpectOneLineError(const Result& r, int status, const std::vector<std::string>& needles)
{
    EXPECT_EQ(r.status, status) << r.err;
    const std::vector<std::string> lines = r.ErrLines();
    ASSERT_EQ(lines.size(), 1u) << "standard error:\n" << r.err;
    for (const std::string& n : needles)
        EXPECT_NE(lines[0].find(n), std::string::npos) << "\"" << n << "\" not in: " << lines[0];
}

// The command-line contract every tool keeps: --help and -h print the
// usage on standard output and succeed; an unknown option is named in a
// one-line error and exit status 2; each bad number (a table of argument
// lists and the text the error must name) is refused the same way.
inline void ExpectCommandLineContract(const std::string& tool, const std::string& name,
                                      const std::vector<std::pair<std::vector<std::string>, std::string>>& badNumbers)
{
    for (const char* help : {"--help", "-h"}) {
        const Result r = Run(tool, {help});
        EXPECT_EQ(r.status, 0) << help << ": " << r.err;
        EXPECT_EQ(r.out.compare(0, 7 + name.size(), "usage: " + name), 0) << help << ": " << r.out;
        EXPECT_NE(r.out.find("--help"), std::string::npos) << "the usage lists --help";
        EXPECT_EQ(r.err, "") << help;
    }
    ExpectOneLineError(Run(tool, {"--no-such-option"}), 2, {name + ":", "--no-such-option"});
    for (const auto& bad : badNumbers) {
        SCOPED_TRACE(bad.second);
        ExpectOneLineError(Run(tool, bad.first), 2, {name + ":", bad.second});
    }
}

} // namespace toolrun
