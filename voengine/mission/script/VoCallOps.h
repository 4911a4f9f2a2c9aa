#pragma once
// The interpreter's calls of built-in functions and what an event run in
// place leaves behind. Inline, so that the interpreter's one loop compiles
// them in place.
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoFunctionCall.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VoStringTable.h"
#include "voengine/mission/script/VoThread.h"
#include "voengine/mission/script/VoTypes.h"

#include <algorithm>

struct VoCallOps {
    // The cells a function's result takes on the stack.
    static int ResultCells(const VoEventType& function)
    {
        const eTypes type = function.GetReturnType();
        return type == VOTYPE_NONE ? 0 : VoTypeCells(type);
    }

    // Calls the built-in function with the argument cells from args, by its
    // own handler when it has one and the call is static, else by the
    // thread's; its result is left at args, and the stack pointer after it
    // returned. A handler that answers with the wrong number of cells is an
    // error line, the missing cells zero; with no handler at all the
    // arguments are dropped and the result reads as zero (the null string).
    static VoCell* CallBuiltIn(const VoThread* thread, const VoEventType& function, bool isStatic, VoCell* args,
                               const VoStringTable& strings)
    {
        VoFunctionCall* handler =
            isStatic && function.GetHandler() ? function.GetHandler() : thread->GetHandler();
        const int expected = ResultCells(function);
        if (handler) {
            const int cells = handler->Call(function.GetId(), args);
            if (cells != expected) {
                VoThread::ReportError(thread, "%s gave %d result cells instead of %d", function.GetName(), cells,
                                      expected);
                for (int i = std::max(cells, 0); i < expected; ++i)
                    args[i].bits = 0;
            }
        } else {
            function.ReleaseArguments(args, strings);
            for (int i = 0; i < expected; ++i)
                args[i].bits = 0;
        }
        return args + expected;
    }

    // An event run in place ends: unlisted and without a handle, it has
    // only the strings of its cells to release.
    static void ReleaseInPlace(const VoObjectEvent& event, const VoCell* locals, const VoStringTable& strings)
    {
        for (int cell : event.GetReleasedCells())
            strings.Release(locals[cell].Handle());
    }
};
