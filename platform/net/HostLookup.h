#pragma once
#include <cstdint>
#include <string>

// Host names and IPv4 addresses (host byte order), as the UDP transports
// need them: the name service lookups may block for as long as the system's
// resolver takes.
namespace pl {

// A host name (or a dotted address) to its first IPv4 address.
bool LookupHost(const char* name, uint32_t* host);
// The name of an IPv4 address; false when it has none.
bool LookupName(uint32_t host, std::string* name);
// A dotted address ("192.168.0.7", also the short forms "127.1" and hex
// parts) without asking any name service.
bool ParseDotted(const char* text, uint32_t* host);
// "a.b.c.d".
std::string DottedText(uint32_t host);

} // namespace pl
