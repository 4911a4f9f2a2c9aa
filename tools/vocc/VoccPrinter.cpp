/*
 * Answers a script's built-in calls by printing them and returning neutral values. The constructor
 * registers the functions with the database and indexes by id those that this object handles; Call
 * looks the id up, formats the arguments by their declared types, releases them and writes the
 * result over the same cells. The names given to Define serve both GetPredef and the Variable
 * function. The database is held by reference and must outlive the printer, whose destructor still
 * uses it.
 */
#include "VoccPrinter.h"

#include "voengine/mission/script/VoScript.h"

#include <string>

VoccPrinter::VoccPrinter(VoDatabase& database, FILE* out)
    : m_database(database), m_out(out), m_time(0.0), m_silentTrigger(0)
{
    SetupVoFunctions(database);
    SetupVoServerFunctions(database);
    database.SetPredefHandler(this);
    // The later registration of a name (and of an id) is the one scripts reach.
    for (const VoEventType* f = database.GetFunctionTypeByName(nullptr); f; f = f->GetNext())
        if (f->GetHandler() == this && !m_functions.count(f->GetId()))
            m_functions[f->GetId()] = f;
}

VoccPrinter::~VoccPrinter()
{
    // A handler that someone else has set since is left in place.
    if (m_database.GetPredefHandler() == this)
        m_database.SetPredefHandler(nullptr);
}

std::string VoccPrinter::Argument(const VoCell* cell, eTypes type) const
{
    // %g prints a float in at most 12 characters, as in "-1.17549e-38", so a coordinate, the
    // longest text here, needs 3 * 12 + 6 = 42 and the terminator.
    char text[96];
    switch (type) {
    case VOTYPE_INTEGER:
        return std::to_string(cell->Int());
    case VOTYPE_FLOAT:
        snprintf(text, sizeof(text), "%g", double(cell->Float()));
        return text;
    case VOTYPE_COORD3D:
        snprintf(text, sizeof(text), "(%g, %g, %g)", double(cell[0].Float()), double(cell[1].Float()),
                 double(cell[2].Float()));
        return text;
    case VOTYPE_STRING: {
        const VoSharedString* s = m_database.GetStrings().Get(cell->Handle());
        return s ? "\"" + std::string(s->GetText()) + "\"" : "NULL";
    }
    case VOTYPE_TRIGGER:
        return cell->Handle() ? "trigger" : "NULL";
    default:
        return "?";
    }
}

// Returns how many cells of args now hold the result: 0 for no return type, 3 for a coordinate,
// otherwise 1. An id that is not in the table prints nothing and returns 0.
int VoccPrinter::Call(int id, VoCell* args)
{
    // Answered before the table is consulted. args[0] is read as a process handle, and one that
    // finds no process prints as '?'.
    if (id == 1) {
        const VoProcess* p = m_database.GetProcess(args[0].Handle());
        fprintf(m_out, "[%8.3f] kill (process '%s')\n", m_time, p ? p->GetName() : "?");
        return 0;
    }
    const auto found = m_functions.find(id);
    if (found == m_functions.end())
        return 0;
    const VoEventType* f = found->second;
    std::string line = std::string(f->GetName()) + "(";
    // cell and index advance separately because a coordinate fills three cells: for a float, a
    // coordinate and an integer the cells start at 0, 1 and 4.
    int cell = 0;
    int index = 0;
    for (const VoArgument* a = f->GetFirstArgument(); a; a = a->next, ++index) {
        line += (index ? ", " : "") + Argument(args + cell, a->type);
        cell += a->type == VOTYPE_COORD3D ? 3 : 1;
    }
    line += ")";
    const bool variable = f->GetName() == std::string("Variable");
    const bool named = variable && args[0].Handle() != 0;
    // The name is copied, and line is finished, before ReleaseArguments gives up the strings and
    // the result overwrites args[0].
    const std::string name = named ? m_database.GetStrings().GetText(args[0].Handle()) : "";
    f->ReleaseArguments(args, m_database.GetStrings());

    int results = 0;
    switch (f->GetReturnType()) {
    case VOTYPE_NONE:
        break;
    case VOTYPE_COORD3D:
        args[0].SetBits(0);
        args[1].SetBits(0);
        args[2].SetBits(0);
        results = 3;
        break;
    case VOTYPE_STRING: {
        // Variable answers with a defined name's text; a name without one
        // gives a string without text, as the game does.
        uint32_t answer = 0;
        // Without a name the answer stays 0, the null string.
        if (named) {
            const auto d = m_defines.find(name);
            answer = m_database.GetStrings().New(d == m_defines.end() ? nullptr : d->second.c_str());
        }
        args[0].SetHandle(answer);
        results = 1;
        break;
    }
    case VOTYPE_TRIGGER:
        // Each call asks for a new handle, but they all refer to the one m_silentTrigger.
        args[0].SetHandle(m_database.NewTriggerHandle(&m_silentTrigger));
        results = 1;
        break;
    default:
        args[0].SetBits(0);
        results = 1;
        break;
    }
    fprintf(m_out, "[%8.3f] %s\n", m_time, line.c_str());
    return results;
}

int VoccPrinter::UserDefinedToInt(eTypes, void*)
{
    return 0;
}

const char* VoccPrinter::GetPredef(const char* name)
{
    // The pointer leads into the map's own string: it holds until the name is defined again or the
    // printer is destroyed.
    const auto d = m_defines.find(name);
    return d == m_defines.end() ? nullptr : d->second.c_str();
}
