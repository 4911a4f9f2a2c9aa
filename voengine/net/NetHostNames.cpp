/*
 * Forwards both lookups to the platform's resolver and hands out one shared instance, built on
 * first use.
 */
#include "voengine/net/NetHostNames.h"

#include "platform/net/HostLookup.h"

bool NetHostNames::Resolve(const char* name, uint32_t* host) { return pl::LookupHost(name, host); }

bool NetHostNames::NameOf(uint32_t host, std::string* name) { return pl::LookupName(host, name); }

NetHostNames& NetHostNames::System()
{
    static NetHostNames names;
    return names;
}
