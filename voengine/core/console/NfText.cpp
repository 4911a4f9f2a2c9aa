#include "voengine/core/console/NfText.h"

#include "kivpack/KpFile.h"

#include <cstring>

namespace nftext {

bool ReadLine(KpFile& file, std::string* line, size_t maxLength, bool* tooLong)
{
    line->clear();
    *tooLong = false;
    char chunk[1024];
    bool any = false;
    bool cut = false; // a zero byte ended the text of this line
    for (unsigned before = file.Tell(); file.GetString(chunk, sizeof chunk); before = file.Tell()) {
        any = true;
        // The bytes read, zero bytes included: a zero ends the line's text
        // as it would for any C reader, but not the line itself.
        const size_t read = file.Tell() - before;
        const bool ended = read && chunk[read - 1] == '\n';
        const size_t bytes = ended ? read - 1 : read;
        const size_t text = strnlen(chunk, bytes);
        if (!*tooLong && !cut) {
            line->append(chunk, text);
            cut = text < bytes;
            if (line->size() > maxLength) {
                *tooLong = true;
                line->clear();
            }
        }
        if (ended)
            break;
    }
    return any;
}

} // namespace nftext
