#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/objects/ai/AILink.h"
#include "voengine/objects/ai/AINode.h"

#include <cstdint>
#include <memory>

class EkWorld;
class NfMain;

// The mission's route graph of the house: a node per room, a pair of links
// per ordinary portal between two rooms. Pilots ask for the portal to pass
// next on the way from their room to their target's (GetNextLink); scripts
// close and open connections. Routes are searched lazily per (from, to)
// pair, the first time one is asked for, and kept for the mission's life.
//
// Tables are indexed [from][to] by node id. A next hop of kNoRoute means no
// route is known; a direct link stores the destination itself.
class VoAIrouter {
public:
    static constexpr int kMaxNodes = 64;
    static constexpr uint8_t kNoRoute = 255;
    // Links touching the yards cost more, so routes stay inside the house
    // where they can.
    static constexpr float kYardCost = 4.0f;

    VoAIrouter();
    ~VoAIrouter();
    VoAIrouter(const VoAIrouter&) = delete;
    VoAIrouter& operator=(const VoAIrouter&) = delete;

    // 0, or -1 when the graph is full or the name is already a node (or is
    // empty): a second room of one name could never be found by its name.
    int AddNode(const char* name);
    // Two links of the same place, one each way; 0, or -1 when either room
    // has no node.
    int AddLink(const char* from, const char* to, const char* objectName, const EkCoord3d& position,
                const EkCoord3d& direction);
    AINode* GetNodeByName(const char* name) const;
    AINode* GetNodeByID(int id) const;
    int GetNodeCount() const { return m_nodeCount; }
    // The first active link leading directly from one room to the other.
    AILink* GetLink(int from, int to) const;
    AILink* GetLink(const char* from, const char* to) const;
    // The first room on the way; kNoRoute when there is no way.
    int GetNextNodeID(int from, int to);
    AILink* GetNextLink(int from, int to);
    AILink* GetNextLink(const char* from, const char* to);
    // Open or close the direct connection of two rooms (both ways) for
    // searches to come; links and routes already found stay.
    void EnableLink(const char* a, const char* b);
    void DisableLink(const char* a, const char* b);
    // Forgets every route (keepDirect: but the direct connections).
    void ResetPaths(bool keepDirect);
    // The rooms of the world and the ordinary portals between them. Rooms
    // that cannot be added are reported, one line each.
    void BuildFromWorld(NfMain* main, EkWorld* world);

    // The links of that room (if it is one) cost kYardCost each way; the
    // routes through them are searched as usual.
    void ApplyYardCost(const char* room);

    float GetCost(int from, int to) const { return Valid(from) && Valid(to) ? m_cost[from][to] : 0.0f; }
    int GetNextHop(int from, int to) const { return Valid(from) && Valid(to) ? m_nextHop[from][to] : kNoRoute; }

protected:
    // Depth first with branch and bound from `from` towards `to`, never back
    // to `exclude`; records the best first hop of every pair it passes and
    // returns the cost of the best route found (0: none).
    float BuildPaths(int from, int to, int exclude, float costSoFar, bool exhaustive, float limit);

private:
    enum SearchState : uint8_t { kNotVisited = 0, kFinished = 1, kInProgress = 2 };

    bool Valid(int id) const { return id >= 0 && id < m_nodeCount; }
    // Position of the first node whose name compares below `name`.
    int LowerBound(const char* name) const;

    uint8_t m_nextHop[kMaxNodes][kMaxNodes];
    uint8_t m_state[kMaxNodes][kMaxNodes];
    float m_cost[kMaxNodes][kMaxNodes];
    AILink* m_links[kMaxNodes][kMaxNodes];
    std::unique_ptr<AINode> m_nodes[kMaxNodes]; // by name, descending
    int m_nodeCount = 0;
};
