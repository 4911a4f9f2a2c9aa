// The directives "include", "dump" and "print", handled while the tree is
// walked, and the dump file they lead to.
#include "kivpack/KpFile.h"
#include "platform/sys/Path.h"
#include "platform/sys/PlainPath.h"
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VocCompiler.h"
#include "voengine/mission/script/VocToken.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>


// Carries out the three directives as the tree walk meets them. An include is resolved, read whole
// and compiled by a nested compiler on the same database and packages, whose text is then appended
// to this one's. A dump only stores a path in m_dumpPath and raises m_hasDumpPath; the file is
// written later, when FinishEvent passes the next completed event to DumpEvent and lowers the
// flag. GenerateObject lowers it too, so a dump directive has to stand inside the object whose
// event it is meant for.
void VocCompiler::GenerateDirective(const ParseNode* node)
{
    const ParseNode* nameNode = node->GetChild(0);
    const char* directive = nameNode && nameNode->GetText() ? nameNode->GetText() : "";
    const int line = nameNode ? nameNode->GetLine() : node->GetLine();
    const ParseNode* argumentNode = node->GetChild(1);
    const char* argument = argumentNode ? argumentNode->GetText() : nullptr;

    if (!strcmp(directive, "dump")) {
        m_hasDumpPath = true;
        // Another dump directive before the event is finished replaces this path, so the last one
        // counts.
        m_dumpPath = argument ? argument : "VocDump.txt";
    } else if (!strcmp(directive, "include")) {
        if (!argument) {
            Failed("%s(%d) : Error: Include preprocessor missing argument.\n", GetSourceName(), line);
            return;
        }
        Include(node, argument);
    } else if (!strcmp(directive, "print") && argument) {
        Printf("%s(%d) : %s\n", GetSourceName(), line, argument);
    } else {
        Failed("%s(%d) : Error: Unknown preprocessor.\n", GetSourceName(), line);
    }
}

std::unique_ptr<KpFile> VocCompiler::OpenInclude(const char* fileName) const
{
    if (!fileName || !pl::IsPlainRelativePath(fileName))
        return nullptr;
    // The order of the paths decides: the first valid file wins. With the paths "" and "lib",
    // "a.vos" is tried as "a.vos" and then as "lib\a.vos".
    for (const std::string& path : m_includePaths) {
        // The empty path is the data root itself.
        const std::string full = path.empty() ? std::string(fileName) : path + "\\" + fileName;
        // Never from the cache, where a former host may have left a
        // replacement of a script.
        std::unique_ptr<KpFile> file(new KpFile(full.c_str(), m_packages, KPFILE_NOCACHE));
        if (file->IsValid())
            return file;
    }
    return nullptr;
}

void VocCompiler::Include(const ParseNode* node, const char* argument)
{
    const int line = node->GetChild(0) ? node->GetChild(0)->GetLine() : node->GetLine();
    std::string fileName = argument;
    // The name is cleared before the lookup, so an unset variable leaves it empty instead of the
    // "@" text being opened as a file.
    if (argument[0] == '@') {
        // A console variable names the script: its file name part, as ".vos".
        fileName.clear();
        if (const char* text = m_database->GetPredef(argument + 1)) {
            pl::SplitPath(text, nullptr, nullptr, &fileName, nullptr);
            fileName += ".vos";
        }
    }
    if (IsInIncludeChain(fileName.c_str())) {
        Failed("%s(%d) : Error: Included file '%s' includes itself.\n", GetSourceName(), line, fileName.c_str());
        return;
    }
    // Each nested compile runs inside this call, so the limit also bounds native stack use.
    if (GetIncludeDepth() >= kMaxIncludeDepth) {
        Failed("%s(%d) : Error: Includes nested too deep at '%s'.\n", GetSourceName(), line, fileName.c_str());
        return;
    }
    std::unique_ptr<KpFile> file = OpenInclude(fileName.c_str());
    if (!file) {
        Failed("%s(%d) : Error: Couldn't read included file '%s'.\n", GetSourceName(), line, fileName.c_str());
        return;
    }
    const unsigned size = file->GetSize();
    if (size > kMaxIncludeBytes) {
        Failed("%s(%d) : Error: Included file '%s' is too large.\n", GetSourceName(), line, fileName.c_str());
        return;
    }
    std::string text(size, '\0');
    file->Seek(0, 0);
    // An empty file skips the read and compiles as an empty script; a short read is an error, so
    // half a script is not compiled.
    if (size && file->Read(&text[0], 1, size) != size) {
        Failed("%s(%d) : Error: Couldn't read included file '%s'.\n", GetSourceName(), line, fileName.c_str());
        return;
    }
    // The tokenizer would stop at a NUL and compile half the file.
    if (text.find('\0') != std::string::npos) {
        Failed("%s(%d) : Error: Included file '%s' holds a NUL byte.\n", GetSourceName(), line, fileName.c_str());
        return;
    }
    // Objects the included script defines go into the shared database, where the lines after the
    // include can find them.
    VocCompiler included(m_database, m_packages, this);
    included.Compile(text.c_str(), fileName.c_str());
    Append(included.GetText());
}

void VocCompiler::DumpEvent(const VoObjectEvent* event)
{
    const std::string& folder = m_database->GetDumpFolder();
    FILE* out = nullptr;
    // An empty dump folder leaves out null, so nothing is written and only the warning below
    // appears.
    if (!folder.empty() && pl::IsPlainRelativePath(m_dumpPath.c_str()))
        out = pl::FOpen((folder + "/" + m_dumpPath).c_str(), "wb");
    if (!out) {
        Printf("%s : Warning: Failed to open dumpfile \"%s\".\n", GetSourceName(), m_dumpPath.c_str());
        return;
    }
    TextLog text;
    text.Printf("== OBJECT ==\n");
    text.Printf("Heapreq: %d\n", m_object ? m_object->GetCellCount() : 0);
    text.Printf("== EVENT %s ==\n", event->GetDeclaration() ? event->GetDeclaration()->GetName() : "");
    text.Printf("Heapreq: %d\n", event->GetCellCount());
    text.Printf("Stackreq: %d\n", event->GetStackSize());
    text.Printf("Autoexec: %s\n", event->IsAutoexec() ? "(on)" : "(off)");
    text.Printf("== EVENT BYTECODE ==\n");
    // DumpCode clears the log it is given, so the listing needs one of its own; using text would
    // wipe the header lines above.
    TextLog listing;
    text.Append(DumpCode(event->GetCode(), static_cast<size_t>(event->GetCodeSize()), &listing));
    const size_t length = text.GetLength();
    const bool written = fwrite(text.GetText(), 1, length, out) == length;
    // fclose comes first in the test so that the file is closed after a failed write too, and
    // because buffered data may fail only on closing.
    if (fclose(out) != 0 || !written)
        Printf("%s : Warning: Failed to open dumpfile \"%s\".\n", GetSourceName(), m_dumpPath.c_str());
}
