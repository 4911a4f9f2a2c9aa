#pragma once

// The language table entries of the dogfight mode and its windows.
enum DogfightText : int {
    kTextModeName = 150,
    kTextModeNameTeams = 151,
    kTextTimeLimitOver = 152,
    kTextFragLimitOver = 153,
    kTextJoinedSide = 157,
    kTextJoined = 158,
    kTextGreeting = 159,
    kTextSetupCaption = 160,
    kTextPlayerLimit = 161,
    kTextTimeLimit = 162,
    kTextFragLimit = 163,
    kTextScoreCaption = 165,
    kTextScoreName = 166,
    kTextScoreFragsDeaths = 167,
    kTextLoading = 168,
    kTextLoadingCaption = 169,
    kTextLoadingAircraft = 170,
    kTextRespawnHint = 171,
    kTextChooseAgainHint = 172,
    kTextOk = 13,
    kTextCancel = 14,
    kTextPleaseWait = 271,
};

class NfMain;

// The entry's text; "---------" when the table lacks it or there is no
// framework root.
const char* DogfightGetText(NfMain* main, int entry);
