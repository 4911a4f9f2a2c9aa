#include "voengine/core/NfText.h"

#include "kivpack/KpFile.h"

#include <cstring>

namespace nftext {

bool ReadLine(KpFile& file, std::string* line, size_t maxLength, bool* tooLong)
{
    line->clear();
    *tooLong = false;
    char chunk[1024];
    bool any = false;
    while (file.GetString(chunk, sizeof chunk)) {
        any = true;
        // GetString stops at a line feed; a zero byte inside the line ends
        // the text there, as it would for any C reader.
        const size_t n = std::strlen(chunk);
        const bool ended = n && chunk[n - 1] == '\n';
        if (!*tooLong) {
            line->append(chunk, ended ? n - 1 : n);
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
