#pragma once
#include "voengine/mission/script/VoScript.h"

#include <cstdio>
#include <map>
#include <string>

class VoDatabase;
class VoEventType;

// Stands in for the mission: registers the built-in functions and prints
// every call a script makes, with the game time, its arguments and what it
// answers (zero, the null string, or for Variable the text of a defined
// name). Triggers answer as fresh triggers that never fire.
class VoccPrinter : public VoFunctionCall {
public:
    VoccPrinter(VoDatabase& database, FILE* out);
    ~VoccPrinter() override;

    void Define(const std::string& name, const std::string& text) { m_defines[name] = text; }
    void SetTime(double seconds) { m_time = seconds; }

    int Call(int id, VoCell* args) override;
    int UserDefinedToInt(eTypes type, void* value) override;
    const char* GetPredef(const char* name) override;

private:
    std::string Argument(const VoCell* cell, eTypes type) const;

    VoDatabase& m_database;
    FILE* m_out;
    double m_time;
    std::map<int, const VoEventType*> m_functions;
    std::map<std::string, std::string> m_defines;
    // What every trigger handle given to scripts stands for: a trigger that
    // never fires.
    int m_silentTrigger;
};
