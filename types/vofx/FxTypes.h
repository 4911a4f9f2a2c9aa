#pragma once

class NfDatabase;

// Makes the plug-in's 18 effect types in the database, in their fixed
// order (each links itself at the head of the database's list).
void FxCreateTypes(NfDatabase* database, void* module, const char* path);
