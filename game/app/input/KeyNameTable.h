#pragma once
#include <cstdint>

class NfZone;

// The keys the bindings name: 106 rows of DirectInput scan code, English
// name and the language-table entry of the translated name (0: the English
// name is shown everywhere). Names are matched without regard to case.
class KeyNameTable {
public:
    static constexpr int kRows = 106;

    struct Row {
        uint8_t code;
        const char* name;
        int text; // language-table index, 0 when none
    };

    static const Row& RowAt(int row);
    static int CodeAt(int row) { return RowAt(row).code; }
    // The row of a scan code; -1 when the table has none.
    static int RowOf(int code);
    // The key's name; with a language table, the translated one for rows
    // that have it ("---------" when the table lacks the entry). Null for
    // codes without a row.
    static const char* NameOf(int code, NfZone* translated = nullptr);
    // The scan code of a name (English, or with a language table also the
    // translated names); 0 when none matches.
    static int CodeOf(const char* name, NfZone* translated = nullptr);
};
