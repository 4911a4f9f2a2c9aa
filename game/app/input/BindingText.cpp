/*
 * Checks, splits and quotes the text of key bindings. Normalize validates a raw text and rebuilds
 * it with single separators, Parts cuts a text into the pieces that run, and Quoted writes those
 * pieces as console arguments. Parts drops only leading spaces, so blanks at the end of a piece
 * are gone only if Normalize has rebuilt the text before.
 */
#include "app/input/BindingText.h"

#include "voengine/core/console/NfConsoleLine.h"

#include <cstdio>

namespace binding {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

std::vector<std::string> Parts(const char* text)
{
    std::vector<std::string> parts;
    if (!text)
        return parts;
    const char* p = text;
    while (*p) {
        if (*p == ' ' || *p == '|') {
            ++p;
            continue;
        }
        const char* start = p;
        // Only "|" ends a part, so blanks inside it stay: "say a b|quit" gives "say a b" and
        // "quit".
        while (*p && *p != '|')
            ++p;
        parts.emplace_back(start, size_t(p - start));
    }
    return parts;
}

bool Normalize(const char* text, std::string* out, std::string* reason)
{
    out->clear();
    if (!text) {
        *reason = "no binding text";
        return false;
    }
    // Read as unsigned so that bytes from 0x80 up do not turn negative and fail the control
    // character test.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // Tabs are blanks here; every other control byte and the quote
        // would not survive "user.ini".
        if (*p == '"' || (*p < 0x20 && *p != '\t') || *p == 0x7f) {
            *reason = *p == '"' ? "a binding cannot hold a double quote"
                                : "a binding cannot hold a control character";
            return false;
        }
    }
    size_t parts = 0;
    const char* p = text;
    while (*p) {
        while (*p && (IsBlank(*p) || *p == '|'))
            ++p;
        const char* start = p;
        while (*p && *p != '|')
            ++p;
        const char* end = p;
        while (end > start && IsBlank(end[-1]))
            --end;
        // Reached when only blanks or separators were left, as after the "a" of "a | "; the outer
        // loop then ends.
        if (end == start)
            continue;
        const size_t length = size_t(end - start);
        if (length > kMaxPart) {
            char line[96];
            std::snprintf(line, sizeof line, "a binding part is %zu characters long, the most is %zu", length,
                          kMaxPart);
            *reason = line;
            return false;
        }
        // The sixteenth part fails here with the earlier ones already in out, so callers must go
        // by the return value and not by out being empty.
        if (++parts > kMaxParts) {
            char line[64];
            std::snprintf(line, sizeof line, "a binding holds at most %zu parts", kMaxParts);
            *reason = line;
            return false;
        }
        if (!out->empty())
            *out += '|';
        out->append(start, length);
    }
    // Parts that each pass their own limit can be too long together: two of 200 characters make
    // 401 with the separator.
    if (out->size() > kMaxText) {
        char line[96];
        std::snprintf(line, sizeof line, "a binding is %zu characters long, the most is %zu", out->size(),
                      kMaxText);
        *reason = line;
        out->clear();
        return false;
    }
    if (parts == 0) {
        *reason = "an empty binding";
        return false;
    }
    return true;
}

std::string Quoted(const char* text)
{
    std::string quoted;
    for (const std::string& part : Parts(text)) {
        // The blank goes before each part but the first, so the result has none at its end.
        if (!quoted.empty())
            quoted += ' ';
        // In the console's own quoting: a "'" would come back as a double
        // quote, and a backslash before the closing quote would escape it.
        char buffer[NfConsoleLine::kMaxLine + 1];
        NfConsoleLine::Quote(part.c_str(), buffer, int(sizeof buffer));
        quoted += buffer;
    }
    return quoted;
}

} // namespace binding
