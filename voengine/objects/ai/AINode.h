#pragma once
#include <string>

// A room of the AI's route graph: its name and its node id (0-63, in the
// order the rooms were added).
class AINode {
public:
    AINode(const char* name, int id) : m_name(name ? name : ""), m_id(id) {}

    const char* GetName() const { return m_name.c_str(); }
    int GetID() const { return m_id; }

private:
    std::string m_name;
    int m_id;
};
