#pragma once
#include <cstdint>
#include <string>

// The name service as the UDP client uses it (addresses in host byte
// order). The system's is the default; a test can put its own in.
class NetHostNames {
public:
    virtual ~NetHostNames() = default;
    // A host name or dotted address to its first IPv4 address.
    virtual bool Resolve(const char* name, uint32_t* host);
    // The name of an address; false when it has none.
    virtual bool NameOf(uint32_t host, std::string* name);

    static NetHostNames& System();
};
