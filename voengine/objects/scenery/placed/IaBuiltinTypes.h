#pragma once

class NfDatabase;

// The interactive house scenery built into the framework, made by the type
// database when it is constructed, in this order (each type links itself
// at the head of the database's list, so the last made is found first):
//
//    1 IaDoor          2 IaBlind        3 IaWindow       4 IaFlammable
//    5 IaLightSwitch   6 IaBreakable    7 IaBathtub      8 IaHatch
//    9 IaElevator     10 IaMailbox     11 IaIroningboard
//
// then the built-in ground base.
class IaBuiltinTypes {
public:
    static void Create(NfDatabase* database);
};
