#pragma once
// Face of voengine/core/console: the console and its settings.
// NfConsole is the command interpreter and drawn console, one per root
// (NfMain::GetConsole) from the root's construction to its end; subsystems
// register commands (NfConsoleCommand) and variables (NfConsoleVariable)
// with an owner callback and remove them before the owner goes. NfConfig
// reads and writes the ".ini" files, NfText the language table, NfOutput the
// framework's one-line reports, VoCheat the cheat words typed in play.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/core/console/NfConfig.h"
#include "voengine/core/console/NfConfigString.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/console/NfConsoleCommand.h"
#include "voengine/core/console/NfConsoleLine.h"
#include "voengine/core/console/NfConsoleVariable.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/console/NfParse.h"
#include "voengine/core/console/NfText.h"
#include "voengine/core/console/NfTextFormat.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/console/VoCheat.h"
#include "voengine/core/console/VoCheatCallback.h"
#include "voengine/core/console/VoCheatCode.h"
#include "voengine/core/console/VoString.h"
