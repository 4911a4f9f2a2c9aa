#pragma once
// Mission scripts: the language's tokens, lexer states and grammar, the
// compiler with its code generation and listings, the script database with
// its objects, events, declarations, processes and handle tables, the
// virtual machine (VoThread::Run, VoProcess, VoDatabase::RefreshAll), the
// value types and cells, and the handler interface through which built-in
// functions and predefined names reach the scripts.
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
#include "voengine/mission/script/VocToken.h"
