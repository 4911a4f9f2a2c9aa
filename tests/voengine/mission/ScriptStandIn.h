#pragma once
// Built-ins for scripts run without a mission: every call answers zeros of
// the declared size and releases its string arguments, as a mission must.
// Shared by the fuzz target (tools/fuzz, script_fuzz) and the tests that
// replay its findings, so both run the scripts alike.
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoFunctionCall.h"
#include "voengine/mission/script/VoTypes.h"

class ScriptStandIn : public VoFunctionCall {
public:
    explicit ScriptStandIn(VoDatabase& db) : m_db(db) {}
    int Call(int id, VoCell* args) override
    {
        const VoEventType* f = nullptr;
        for (VoEventType* e = m_db.GetFunctionTypeByName(nullptr); e && !f; e = e->GetNext())
            if (e->GetId() == id)
                f = e;
        if (!f)
            return 0;
        f->ReleaseArguments(args, m_db.GetStrings());
        const int cells = f->GetReturnType() == VOTYPE_NONE ? 0 : VoTypeCells(f->GetReturnType());
        for (int i = 0; i < cells; ++i)
            args[i].SetBits(0);
        return cells;
    }

private:
    VoDatabase& m_db;
};
