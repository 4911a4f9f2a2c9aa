/*
 * Replaces and compares the two owned texts. The setters and assignment store fresh copies, so two
 * names never share memory through them, and NULL given to a setter drops the text.
 */
#include "ek/scene/nodes/EkName.h"

#include "platform/sys/NoCase.h"

#include <cstdlib>
#include <cstring>

namespace {
char* Copy(const char* s)
{
    return s ? strdup(s) : nullptr;
}
} // namespace

EkName::EkName()
{
    Clear();
}

EkName::~EkName()
{
    Free();
}

void EkName::Clear()
{
    name = nullptr;
    prefix = nullptr;
}

void EkName::Free()
{
    free(name);
    free(prefix);
    Clear();
}

void EkName::SetName(const char* s)
{
    // Copied before the old text is freed, so s may point into the current name.
    char* copy = Copy(s);
    free(name);
    name = copy;
}

void EkName::SetPrefix(const char* s)
{
    char* copy = Copy(s);
    free(prefix);
    prefix = copy;
}

EkName& EkName::operator=(const EkName& other)
{
    if (this == &other)
        return *this;
    // Frees what assignment from oneself would still need, hence the check above.
    Free();
    SetName(other.name);
    SetPrefix(other.prefix);
    return *this;
}

std::string EkName::WithSuffix(const char* n, const char* suffix)
{
    std::string joined = std::string(n ? n : "") + (suffix ? suffix : "");
    if (joined.size() > 255)
        joined.resize(255);
    return joined;
}

bool EkName::CmpName(const char* s, bool exact) const
{
    if (!name || !s)
        return false;
    if (name == s)
        return true;
    if (exact)
        return pl::EqualNoCase(name, s);
    // An empty s matches any name here, since no characters are compared; "arm" matches "arm_left"
    // but not "Arm_left".
    return strncmp(name, s, strlen(s)) == 0;
}

bool EkName::CmpPrefix(const char* s) const
{
    if (!prefix || !s)
        return false;
    if (prefix == s)
        return true;
    return pl::EqualNoCase(prefix, s);
}

bool EkName::Cmp(const EkName& other) const
{
    return CmpName(other.name, true) && CmpPrefix(other.prefix);
}
