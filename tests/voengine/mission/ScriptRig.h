#pragma once
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoCodeCheck.h"
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoFunctionCall.h"
#include "voengine/mission/script/VoProcess.h"
#include "voengine/mission/script/VoSharedString.h"
#include "voengine/mission/script/VoThread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace scripttest {

// Built-ins for tests: they record what scripts hand them, answer with
// simple results, and can start, spawn and flush processes from inside a
// run. Each record carries the refresh pass it happened in ("text@2";
// nothing for pass 0, the run that started the script).
class Recorder : public VoFunctionCall {
public:
    enum Id {
        kPrint = 100, // (string)
        kPrintI,      // (int)
        kPrintF,      // (float)
        kPrintC,      // (coord3d)
        kAdd,         // (int, int) -> int, recorded
        kText,        // (int) -> string "t<n>"
        kVec,         // (float) -> coord3d (v, 2v, 3v)
        kTrig,        // (int) -> trigger whose state is the int
        kStart,       // (string event): starts it on the caller's process, at the next pass
        kSpawn,       // (string object) -> int: a new process "spawned" of that object
        kFlush,       // (): destroys every process
        kNoop,        // ()
        kBad,         // () -> int, but answers with 3 cells
    };

    explicit Recorder(VoDatabase& db) : m_db(db)
    {
        Add("Print", kPrint, VOTYPE_NONE, {VOTYPE_STRING});
        Add("PrintI", kPrintI, VOTYPE_NONE, {VOTYPE_INTEGER});
        Add("PrintF", kPrintF, VOTYPE_NONE, {VOTYPE_FLOAT});
        Add("PrintC", kPrintC, VOTYPE_NONE, {VOTYPE_COORD3D});
        Add("Add", kAdd, VOTYPE_INTEGER, {VOTYPE_INTEGER, VOTYPE_INTEGER});
        Add("Text", kText, VOTYPE_STRING, {VOTYPE_INTEGER});
        Add("Vec", kVec, VOTYPE_COORD3D, {VOTYPE_FLOAT});
        Add("Trig", kTrig, VOTYPE_TRIGGER, {VOTYPE_INTEGER});
        Add("Start", kStart, VOTYPE_NONE, {VOTYPE_STRING});
        Add("Spawn", kSpawn, VOTYPE_INTEGER, {VOTYPE_STRING});
        Add("Flush", kFlush, VOTYPE_NONE, {});
        Add("Noop", kNoop, VOTYPE_NONE, {});
        Add("Bad", kBad, VOTYPE_INTEGER, {});
    }
    ~Recorder() override
    {
        for (int* t : m_triggers)
            delete t;
    }

    int Call(int id, VoCell* args) override
    {
        VoStringTable& strings = m_db.GetStrings();
        char text[128];
        switch (id) {
        case 1:
            Record("Kill");
            return 0;
        case kPrint: {
            const VoSharedString* s = strings.Get(args[0].Handle());
            Record(s ? std::string("'") + s->GetText() + "'" : "null");
            strings.Release(args[0].Handle());
            return 0;
        }
        case kPrintI:
            Record("I:" + std::to_string(args[0].Int()));
            return 0;
        case kPrintF:
            snprintf(text, sizeof(text), "F:%g", double(args[0].Float()));
            Record(text);
            return 0;
        case kPrintC:
            snprintf(text, sizeof(text), "C:%g,%g,%g", double(args[0].Float()), double(args[1].Float()),
                     double(args[2].Float()));
            Record(text);
            return 0;
        case kAdd:
            Record("Add");
            args[0].SetInt(args[0].Int() + args[1].Int());
            return 1;
        case kText:
            args[0].SetHandle(strings.New(("t" + std::to_string(args[0].Int())).c_str()));
            return 1;
        case kVec: {
            const float v = args[0].Float();
            args[0].SetFloat(v);
            args[1].SetFloat(2 * v);
            args[2].SetFloat(3 * v);
            return 3;
        }
        case kTrig:
            m_triggers.push_back(new int(args[0].Int()));
            args[0].SetHandle(m_db.NewTriggerHandle(m_triggers.back()));
            return 1;
        case kStart: {
            const VoThread* caller = m_db.GetThread(args[1].Handle());
            EXPECT_NE(caller, nullptr);
            if (caller)
                caller->GetProcess()->StartEvent(strings.GetText(args[0].Handle()), nullptr, false);
            strings.Release(args[0].Handle());
            return 0;
        }
        case kSpawn: {
            VoObject* object = m_db.GetObjectByName(strings.GetText(args[0].Handle()));
            VoProcess* p = object ? m_db.NewProcess("spawned", object, this) : nullptr;
            strings.Release(args[0].Handle());
            args[0].SetInt(p ? 1 : 0);
            return 1;
        }
        case kFlush:
            Record("Flush");
            m_db.FlushProcesses();
            return 0;
        case kNoop: {
            // How deep the machine's stack reaches under the built-ins.
            const char here = 0;
            const uintptr_t at = reinterpret_cast<uintptr_t>(&here);
            if (!highestStack || at > highestStack)
                highestStack = at;
            if (!lowestStack || at < lowestStack)
                lowestStack = at;
            return 0;
        }
        case kBad:
            args[0].SetInt(1);
            return 3;
        default:
            ADD_FAILURE() << "unknown built-in " << id;
            return 0;
        }
    }

    int UserDefinedToInt(eTypes type, void* value) override
    {
        EXPECT_EQ(type, VOTYPE_TRIGGER);
        return *static_cast<int*>(value);
    }

    void Record(const std::string& what)
    {
        calls.push_back(pass ? what + "@" + std::to_string(pass) : what);
    }
    std::string Joined() const
    {
        std::string s;
        for (const std::string& c : calls)
            s += (s.empty() ? "" : " ") + c;
        return s;
    }

    std::vector<std::string> calls;
    int pass = 0;

    uintptr_t lowestStack = 0, highestStack = 0;

private:
    void Add(const char* name, int id, eTypes result, std::vector<eTypes> arguments)
    {
        VoEventType* f = m_db.NewFunctionType(name, id, this);
        f->SetReturnType(result);
        char argument[] = "a0";
        for (eTypes t : arguments) {
            f->AddArgument(argument, t);
            ++argument[1];
        }
    }
    VoDatabase& m_db;
    std::vector<int*> m_triggers;
};

// A database with the recording built-ins: compiles a script, checks its
// code, starts "Main" of object "T" on the process "p" and refreshes in
// steps of a quarter second.
class Rig {
public:
    Rig() : recorder(db) {}

    bool Compile(const std::string& script)
    {
        listing = db.Compile(script.c_str(), "x.vos");
        if (db.IsError())
            return false;
        const std::string check = VoCodeCheck::CheckAll(db);
        EXPECT_EQ(check, "") << script;
        return true;
    }
    // Compiles, starts T.Main and runs the passes; the records.
    std::string Run(const std::string& script, int passes = 0, const char* object = "T")
    {
        if (!Compile(script))
            return "compile error: " + listing;
        VoProcess* p = db.NewProcess("p", db.GetObjectByName(object), &recorder);
        if (!p)
            return "no object " + std::string(object);
        p->StartEvent("Main", nullptr, true);
        Passes(passes);
        return recorder.Joined();
    }
    void Passes(int passes, float step = 0.25f)
    {
        for (int i = 0; i < passes; ++i) {
            ++recorder.pass;
            db.RefreshAll(step);
        }
    }

    VoDatabase db{nullptr};
    Recorder recorder;
    std::string listing;
};

} // namespace scripttest
