#pragma once

// The entry points a mode module exports, as the framework calls them and
// as the modules declare them: one declaration for both sides, so a module
// and the framework never disagree on a signature.
class NfMain;
class NfMission;
class NfMissionInfo;
class VoWindow;

// missionCreate: the mode's mission, null when it cannot be made.
using NfModeCreate = NfMission* (*)(NfMain* main, NfMissionInfo* info);
// setupServer and showInfo (and endInfo): the window the entry opened,
// null when it opened none.
using NfModeWindowEntry = VoWindow* (*)();

extern "C" {
NfMission* missionCreate(NfMain* main, NfMissionInfo* info);
VoWindow* setupServer();
VoWindow* showInfo();
}
