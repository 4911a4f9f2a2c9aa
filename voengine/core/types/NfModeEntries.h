#pragma once

// The entry points a mode module exports, as the framework calls them and
// as the modules declare them: one declaration for both sides, so a module
// and the framework never disagree on a signature.
class NfMain;
class NfMissionHost;
class NfMissionInfo;
class VoWindow;

// missionCreate: the mode's mission (the root owns it from then on), null
// when it cannot be made.
using NfModeCreate = NfMissionHost* (*)(NfMain* main, NfMissionInfo* info);
// setupServer and showInfo (and endInfo): the window the entry opened,
// null when it opened none.
using NfModeWindowEntry = VoWindow* (*)();

extern "C" {
NfMissionHost* missionCreate(NfMain* main, NfMissionInfo* info);
VoWindow* setupServer();
VoWindow* showInfo();
}
