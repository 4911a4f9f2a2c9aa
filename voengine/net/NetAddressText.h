#pragma once
#include "platform/net/NetAddress.h"

#include <string>

// How a peer's address is shown: IPX as network and node,
// "%02x%02x%02x%02x:%02x%02x%02x%02x%02x%02x" (21 characters, the text an
// IPX client connects with); IPv4 as the dotted address.
std::string NetAddressText(const pl::NetAddress& address);
