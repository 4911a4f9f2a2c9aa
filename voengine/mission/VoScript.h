#pragma once
// Mission scripts: the language's tokens, lexer states and grammar, the
// compiler with its code generation and listings, the script database with
// its objects, events, declarations, processes and handle tables, the
// virtual machine (VoThread::Run, VoProcess, VoDatabase::RefreshAll), the
// value types and cells, and the handler interface through which built-in
// functions and predefined names reach the scripts.
#include "voengine/mission/VoCell.h"
#include "voengine/mission/VoCodeCheck.h"
#include "voengine/mission/VoConversion.h"
#include "voengine/mission/VoDatabase.h"
#include "voengine/mission/VoEventType.h"
#include "voengine/mission/VoFunctionCall.h"
#include "voengine/mission/VoHandleTable.h"
#include "voengine/mission/VoObject.h"
#include "voengine/mission/VoObjectEvent.h"
#include "voengine/mission/VoOpcode.h"
#include "voengine/mission/VoProcess.h"
#include "voengine/mission/VoSharedString.h"
#include "voengine/mission/VoStringTable.h"
#include "voengine/mission/VoThread.h"
#include "voengine/mission/VoTypes.h"
#include "voengine/mission/VoValueText.h"
#include "voengine/mission/VoVariableScope.h"
#include "voengine/mission/VocCompiler.h"
#include "voengine/mission/VocCountedStack.h"
#include "voengine/mission/VocToken.h"
