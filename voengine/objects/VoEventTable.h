#pragma once
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/event/NfEventCode.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

// An object's event handling as one table: each row gives an event code
// and the member function that takes an event of it, so adding an event is
// one row and one handler. The framework's own codes are found through an
// index; the few codes above them (records, AI tasks) by a walk of the
// rows. The owner answers what the table has no row for itself (usually
// by passing the event to its base class).
//
// The rows name private handlers, so an owner builds its table inside a
// member function of its own:
//
//     const VoEventTable<VoVehicle>& VoVehicle::Events()
//     {
//         static const VoEventTable<VoVehicle>::Row rows[] = {
//             {EVENT_SETPOS, &VoVehicle::OnSetPos},
//         };
//         static const VoEventTable<VoVehicle> table(rows);
//         return table;
//     }
template <class Owner>
class VoEventTable {
public:
    using Handler = void (Owner::*)(NfEvent* event);
    struct Row {
        uint32_t code;
        Handler run;
    };

    template <std::size_t N>
    explicit VoEventTable(const Row (&rows)[N]) : m_rows(rows), m_count(N)
    {
        static_assert(N < kNone, "a row's index fits the index's entries");
        m_index.fill(kNone);
        for (std::size_t i = 0; i < N; ++i) {
            assert(rows[i].run);
            for (std::size_t j = 0; j < i; ++j)
                assert(rows[j].code != rows[i].code); // one handler per code
            if (rows[i].code < m_index.size())
                m_index[rows[i].code] = uint16_t(i);
        }
    }

    const Row* begin() const { return m_rows; }
    const Row* end() const { return m_rows + m_count; }
    std::size_t Size() const { return m_count; }

    // The row of this code; null when the table has none.
    const Row* Find(uint32_t code) const
    {
        if (code < m_index.size())
            return m_index[code] == kNone ? nullptr : &m_rows[m_index[code]];
        for (const Row& row : *this)
            if (row.code == code)
                return &row;
        return nullptr;
    }
    // Hands the event to owner's handler of its code; false when the table
    // has no row for it.
    bool Run(Owner& owner, NfEvent* event) const
    {
        const Row* row = Find(event->GetType());
        if (!row)
            return false;
        (owner.*(row->run))(event);
        return true;
    }

private:
    static constexpr uint16_t kNone = 0xFFFF;

    const Row* m_rows;
    std::size_t m_count;
    std::array<uint16_t, NFEVENT_LAST_FRAMEWORK_CODE + 1> m_index;
};
