#pragma once
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCommand.h"

#include <cassert>
#include <cstddef>

// An owner's console commands as one table: each row gives the command
// word, the id the console hands back to the owner, how it is offered and
// the member function that carries it out. The owner registers the table
// with the console and answers its ConsoleCommand with Run, so adding a
// command is one row and one handler.
//
// The rows name private handlers, so an owner builds its table inside a
// member function of its own:
//
//     const NfCommandTable<NfEngine>& NfEngine::Commands()
//     {
//         static const NfCommandTable<NfEngine>::Row rows[] = {
//             {"fov", kFov, NFCMD_PLAIN, &NfEngine::RunFov},
//         };
//         static const NfCommandTable<NfEngine> table(rows);
//         return table;
//     }
template <class Owner>
class NfCommandTable {
public:
    // Arguments without the command word; restricted while the line was
    // typed or read from a file (see NfConsoleCallback).
    using Handler = void (Owner::*)(int argc, char** argv, bool restricted);
    struct Row {
        const char* name;
        unsigned id;
        NFCMDFLAGS flags;
        Handler run;
    };

    template <std::size_t N>
    explicit NfCommandTable(const Row (&rows)[N]) : m_rows(rows), m_count(N)
    {
        for (std::size_t i = 0; i < N; ++i) {
            assert(rows[i].name && rows[i].run);
            for (std::size_t j = 0; j < i; ++j)
                assert(rows[j].id != rows[i].id); // Run finds a row by its id
        }
    }

    const Row* begin() const { return m_rows; }
    const Row* end() const { return m_rows + m_count; }
    std::size_t Size() const { return m_count; }

    // Registers the rows in table order with owner answering them; false
    // when a word was taken already (that command stays with whoever had it).
    bool Register(NfConsole& console, Owner& owner) const
    {
        bool all = true;
        for (const Row& row : *this)
            all = console.AddCommand(row.name, &owner, row.id, row.flags) && all;
        return all;
    }
    void Unregister(NfConsole& console) const
    {
        for (const Row& row : *this)
            console.DelCommand(row.name);
    }

    // The row of this id; null when the table has none.
    const Row* Find(unsigned id) const
    {
        for (const Row& row : *this)
            if (row.id == id)
                return &row;
        return nullptr;
    }
    // Carries out the command of this id on owner; false when the table has
    // no such id.
    bool Run(Owner& owner, unsigned id, int argc, char** argv, bool restricted) const
    {
        const Row* row = Find(id);
        if (!row)
            return false;
        (owner.*(row->run))(argc, argv, restricted);
        return true;
    }

private:
    const Row* m_rows;
    std::size_t m_count;
};
