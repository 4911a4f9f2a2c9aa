#pragma once
// Face of voengine/mission/script: mission scripts.
// A VoDatabase holds one mission's compiled scripts: the mission makes it,
// VocCompiler fills it, the mission runs its processes (VoProcess, each on
// a VoThread) every tick and deletes it with the level. Values live in
// cells (VoCell) of the types in VoTypes; built-in functions reach the
// scripts through VoFunctionCall; VoCodeCheck says what the interpreter
// trusts of compiled code.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoCodeCheck.h"
#include "voengine/mission/script/VoConversion.h"
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoFunctionCall.h"
#include "voengine/mission/script/VoHandleTable.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VoOpcode.h"
#include "voengine/mission/script/VoProcess.h"
#include "voengine/mission/script/VoSharedString.h"
#include "voengine/mission/script/VoStringTable.h"
#include "voengine/mission/script/VoThread.h"
#include "voengine/mission/script/VoTypes.h"
#include "voengine/mission/script/VoValueText.h"
#include "voengine/mission/script/VoVariableScope.h"
#include "voengine/mission/script/VocCompiler.h"
#include "voengine/mission/script/VocCountedStack.h"
#include "voengine/mission/script/VocLexRules.h"
#include "voengine/mission/script/VocToken.h"
