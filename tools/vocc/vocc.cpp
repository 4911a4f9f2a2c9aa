// vocc: compiles a mission script (".vos") with its includes, writes the
// listing, and can run one of its events under a stand-in for the mission
// that prints every built-in call. See VoccUsage for the options.

#include "VoccOptions.h"
#include "VoccPrinter.h"

#include "platform/cli/StagedFile.h"

#include "kivpack/KpFile.h"
#include "kivpack/KpPackage.h"
#include "platform/sys/Path.h"
#include "voengine/mission/script/VoScript.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Prints the message and returns the exit status 2, so that a caller can report and leave in one
// statement.
int Fail(const std::string& message)
{
    fprintf(stderr, "vocc: %s\n", message.c_str());
    return 2;
}

// The whole script; false when it cannot be read, is too large or holds a
// NUL byte (the compiler would stop there).
bool ReadScript(const std::string& path, KpPackage* packages, std::string* text, std::string* error)
{
    KpFile file(path.c_str(), packages, KPFILE_NORMAL);
    if (!file.IsValid()) {
        *error = "cannot read '" + path + "'";
        return false;
    }
    const unsigned size = file.GetSize();
    // Checked before the buffer is sized, so a huge file is refused without allocating for it.
    if (size > VocCompiler::kMaxIncludeBytes) {
        *error = "'" + path + "' is too large for a script";
        return false;
    }
    // The string gets its full length first because Read writes straight into its storage. An
    // empty file skips the read and gives an empty script.
    text->assign(size, '\0');
    if (size && file.Read(&(*text)[0], 1, size) != size) {
        *error = "cannot read '" + path + "'";
        return false;
    }
    if (text->find('\0') != std::string::npos) {
        *error = "'" + path + "' holds a NUL byte: not a script";
        return false;
    }
    return true;
}

// The listing appears whole or not at all.
bool WriteListing(const std::string& path, const char* listing)
{
    // The text is written to staged.Path(); an early return never reaches Commit, so no partial
    // listing is put in place.
    cli::StagedFile staged;
    std::string error;
    if (!staged.Begin(path, &error))
        return false;
    FILE* out = pl::FOpen(staged.Path().c_str(), "wb");
    if (!out)
        return false;
    const size_t length = strlen(listing);
    const bool written = fwrite(listing, 1, length, out) == length;
    // fclose stands first so that the file is closed after a short write too, and because buffered
    // data may fail only when it is flushed there. Commit runs only when both the write and the
    // close succeeded.
    return fclose(out) == 0 && written && staged.Commit(&error);
}

// Whether any process still has a thread.
bool Running(const VoDatabase& database)
{
    for (const VoProcess* p = database.GetProcessByName(nullptr); p; p = p->GetNext())
        if (p->GetFirstThread())
            return true;
    return false;
}

// Picks the object, checks that the event can be started on its own, then starts it in a new
// process and advances game time until no process has a thread or the time is used up. Refusals
// return 2 through Fail; a run that ends either way returns 0. Needs a database that compiled
// without errors.
int Run(VoDatabase& database, VoccPrinter& printer, const VoccOptions& options)
{
    VoObject* object = nullptr;
    if (!options.object.empty()) {
        object = database.GetObjectByName(options.object.c_str());
        if (!object)
            return Fail("no object '" + options.object + "'");
    } else {
        // The walk ends at the first object that has the event, so the order of the database's
        // list decides which one is taken.
        for (VoObject* o = database.GetObjectByName(nullptr); o && !object; o = o->GetNext())
            if (o->FindEvent(options.run.c_str(), nullptr))
                object = o;
        if (!object)
            return Fail("no object has an event '" + options.run + "'");
    }
    // An object chosen by --object has not yet been checked for the event.
    const VoObjectEvent* event = object->FindEvent(options.run.c_str(), nullptr);
    if (!event)
        return Fail("object '" + std::string(object->GetName()) + "' has no event '" + options.run + "'");
    if (event->GetDeclaration()->GetArgumentCount() > 0)
        return Fail("event '" + options.run + "' takes arguments; vocc starts events without");
    if (event->IsAutoexec())
        return Fail("'" + options.run + "' is an action or timer: it starts with its process");

    database.SetInstructionBudget(options.budget);
    printf("-- running %s.%s\n", object->GetName(), options.run.c_str());
    VoProcess* process = database.NewProcess("mission", object, &printer);
    if (!process)
        return Fail("out of memory");
    process->StartEvent(options.run.c_str(), nullptr, true);
    // Adding 0.5 before the cast rounds to the nearest count, since a quotient such as 10 / 0.05
    // might come out just under 200. A time of 0.12 at step 0.05 gives 2.4 and so 2 steps; one
    // under half a step gives none.
    const int steps = static_cast<int>(options.seconds / options.step + 0.5);
    for (int i = 1; i <= steps && Running(database); ++i) {
        // The time is set before the refresh, so calls printed during step i carry i * step.
        // Multiplying instead of summing keeps rounding errors from building up.
        printer.SetTime(i * options.step);
        database.RefreshAll(static_cast<float>(options.step));
    }
    // Asked afresh because the loop can end for either reason; a last thread that finishes in the
    // final step counts as nothing left to run.
    printf("-- %s\n", Running(database) ? "time is up" : "nothing left to run");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    VoccOptions options;
    std::string error;
    if (!ParseVoccOptions(argc, argv, &options, &error)) {
        fprintf(stderr, "vocc: %s\n%s", error.c_str(), "Try 'vocc --help'.\n");
        return 2;
    }
    if (options.help) {
        fputs(VoccUsage(), stdout);
        return 0;
    }

    // Each new package is put in front of the chain built so far. Going through the options
    // backwards leaves the first one given at the head: "-p a -p b" opens b, then a in front of b.
    KpPackage* packages = nullptr;
    for (auto p = options.packages.rbegin(); p != options.packages.rend(); ++p) {
        packages = new KpPackage(p->c_str(), packages);
        if (!packages->IsOpen()) {
            // packages already points at the one that failed, so this releases it and the ones
            // opened before it.
            while (packages)
                packages = packages->Destroy();
            return Fail("'" + *p + "' is not a readable package");
        }
    }
    int status = 0;
    {
        // The enclosing block ends the life of the database before the packages it was given are
        // destroyed below. The printer is declared after the database and therefore goes first.
        std::string text;
        if (!ReadScript(options.script, packages, &text, &error)) {
            status = Fail(error);
        } else {
            VoDatabase database(packages);
            VoccPrinter printer(database, stdout);
            // Names, include paths and the dump folder are all set before Compile, as an include
            // or a dump directive in the script may depend on them.
            for (const auto& d : options.defines)
                printer.Define(d.first, d.second);
            for (const std::string& path : options.includePaths)
                database.AddIncludePath(path.c_str());
            std::string folder;
            pl::SplitPath(options.script.c_str(), nullptr, &folder, nullptr, nullptr);
            // A script given without a folder, such as "a.vos", leaves folder empty and the dumps
            // go to ".".
            database.SetDumpFolder(options.dumpFolder.empty() ? (folder.empty() ? "." : folder.c_str())
                                                              : options.dumpFolder.c_str());

            const char* listing = database.Compile(text.c_str(), options.script.c_str());
            if (!options.quiet)
                fputs(listing, stdout);
            const std::string listingPath = options.listing.empty() ? options.script + ".log" : options.listing;
            // The listing is written for a script with errors as well. Failing to write it gives
            // 2, which takes precedence over the 1 for script errors, and the event is then not
            // run.
            if (!WriteListing(listingPath, listing))
                status = Fail("cannot write the listing '" + listingPath + "'");
            else if (database.IsError())
                status = 1;
            else if (!options.run.empty())
                status = Run(database, printer, options);
            database.FlushAll();
        }
    }
    while (packages)
        packages = packages->Destroy();
    return status;
}
