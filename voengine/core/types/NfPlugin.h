#pragma once

// What a type plug-in (".type") and a mode module (".mode") export, as the
// framework binds it and as the modules define it: one header for both
// sides, so a module and the loader never disagree on a name, a signature
// or the version.
//
// A type plug-in exports nfVersion and typeCreate:
//
//     extern "C" {
//     NF_EXPORT int nfVersion = nfmodule::kVersion;
//     NF_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path) { ... }
//     }
//
// A mode module exports nfVersion, missionName, bMultiplayer (absent: a
// single-player mode) and missionCreate, and may export setupServer,
// showInfo and endInfo.
class NfDatabase;
class NfMain;
class NfMissionHost;
class NfMissionInfo;
class VoWindow;

// Plug-ins are built with hidden symbols: only what carries this is seen.
#define NF_EXPORT __attribute__((visibility("default")))

namespace nfmodule {

// The version every module exports as nfVersion; the loader reads it from
// the file before any of the module's code runs.
constexpr int kVersion = 101;

// The names of the exports.
constexpr const char kVersionExport[] = "nfVersion";
constexpr const char kTypeCreateExport[] = "typeCreate";
constexpr const char kModeNameExport[] = "missionName";
constexpr const char kMultiplayerExport[] = "bMultiplayer";
constexpr const char kModeCreateExport[] = "missionCreate";
constexpr const char kSetupServerExport[] = "setupServer";
constexpr const char kShowInfoExport[] = "showInfo";
constexpr const char kEndInfoExport[] = "endInfo";

} // namespace nfmodule

// typeCreate: registers the plug-in's types with the database (each type is
// told the module and its path); false when the plug-in gives up, and then
// it may leave no type behind.
using NfTypeCreate = bool (*)(NfDatabase* database, void* module, const char* path);
// missionCreate: the mode's mission (the root owns it from then on), null
// when it cannot be made.
using NfModeCreate = NfMissionHost* (*)(NfMain* main, NfMissionInfo* info);
// setupServer, showInfo and endInfo: the window the entry opened, null when
// it opened none.
using NfModeWindowEntry = VoWindow* (*)();

extern "C" {
NF_EXPORT extern int nfVersion;
NF_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path);
NF_EXPORT extern char missionName[];
NF_EXPORT extern unsigned char bMultiplayer;
NF_EXPORT NfMissionHost* missionCreate(NfMain* main, NfMissionInfo* info);
NF_EXPORT VoWindow* setupServer();
NF_EXPORT VoWindow* showInfo();
NF_EXPORT VoWindow* endInfo();
}
