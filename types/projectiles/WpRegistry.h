#pragma once
// The 34 types of the weapon plug-in, registered in the order the type
// database lists them.
class NfDatabase;

namespace wp {

constexpr int kTypeCount = 34;

// Creates every type (each constructor links it into the database, which
// owns it) and names it, with module and path.
void RegisterTypes(NfDatabase* database, void* module, const char* path);

} // namespace wp
