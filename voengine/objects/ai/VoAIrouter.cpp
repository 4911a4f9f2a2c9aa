/*
 * Builds a graph of rooms and portals and answers which room or portal comes next on the way to
 * another room. Nodes are kept in name order for lookup, while the hop, cost, state and link
 * tables are indexed by node id, so a name is first turned into an id. Rooms have to be added
 * before their links, and yard costs applied after the links, because AddLink sets the cost to 1.
 * GetNextNodeID answers from the hop table and runs BuildPaths only where no hop is stored.
 */
#include "voengine/objects/ai/VoAIrouter.h"

#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/console/NfOutput.h"

#include <cassert>
#include <strings.h>

VoAIrouter::VoAIrouter()
{
    for (auto& row : m_links)
        for (AILink*& l : row)
            l = nullptr;
    ResetPaths(false);
}

VoAIrouter::~VoAIrouter()
{
    for (auto& row : m_links)
        for (AILink*& head : row)
            while (head)
                delete head; // unlinks itself
}

// Names equal to or above the wanted one push the search right. With "kitchen", "hall", "attic"
// and the name "den", it passes "hall", stops before "attic" and returns 2.
int VoAIrouter::LowerBound(const char* name) const
{
    int lo = 0, hi = m_nodeCount;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (strcasecmp(m_nodes[mid]->GetName(), name) >= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int VoAIrouter::AddNode(const char* name)
{
    if (!name || !*name || m_nodeCount >= kMaxNodes || GetNodeByName(name))
        return -1;
    const int at = LowerBound(name);
    for (int i = m_nodeCount; i > at; --i)
        m_nodes[i] = std::move(m_nodes[i - 1]);
    // The id is the count at insertion and not the array position, so moving nodes to keep the
    // name order leaves the id-indexed tables valid. Ids stay below 64 and cannot collide with
    // kNoRoute.
    m_nodes[at] = std::make_unique<AINode>(name, m_nodeCount);
    ++m_nodeCount;
    // The nodes stay sorted by name, descending, for the binary search.
    assert(at == 0 || strcasecmp(m_nodes[at - 1]->GetName(), name) > 0);
    assert(at + 1 >= m_nodeCount || strcasecmp(m_nodes[at + 1]->GetName(), name) < 0);
    return 0;
}

AINode* VoAIrouter::GetNodeByName(const char* name) const
{
    if (!name)
        return nullptr;
    int lo = 0, hi = m_nodeCount;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = strcasecmp(m_nodes[mid]->GetName(), name);
        if (c == 0)
            return m_nodes[mid].get();
        if (c > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

AINode* VoAIrouter::GetNodeByID(int id) const
{
    // The array is ordered by name, so an id can only be found by scanning.
    for (int i = 0; i < m_nodeCount; ++i)
        if (m_nodes[i]->GetID() == id)
            return m_nodes[i].get();
    return nullptr;
}

int VoAIrouter::AddLink(const char* from, const char* to, const char* objectName, const EkCoord3d& position,
                        const EkCoord3d& direction)
{
    const AINode* a = GetNodeByName(from);
    const AINode* b = GetNodeByName(to);
    if (!a || !b)
        return -1;
    const int i = a->GetID(), j = b->GetID();
    new AILink(&m_links[i][j], position, direction, objectName); // the lists own their links
    new AILink(&m_links[j][i], position, direction, objectName);
    // A hop equal to its own destination marks a direct connection; BuildPaths recognises
    // neighbours by this alone and does not look at m_links.
    m_nextHop[i][j] = uint8_t(j);
    m_nextHop[j][i] = uint8_t(i);
    m_cost[i][j] = m_cost[j][i] = 1.0f;
    return 0;
}

AILink* VoAIrouter::GetLink(int from, int to) const
{
    if (!Valid(from) || !Valid(to))
        return nullptr;
    for (AILink* l = m_links[from][to]; l; l = l->GetNext())
        if (l->IsActive())
            return l;
    return nullptr;
}

AILink* VoAIrouter::GetLink(const char* from, const char* to) const
{
    const AINode* a = GetNodeByName(from);
    const AINode* b = GetNodeByName(to);
    return a && b ? GetLink(a->GetID(), b->GetID()) : nullptr;
}

int VoAIrouter::GetNextNodeID(int from, int to)
{
    if (!Valid(from) || !Valid(to))
        return kNoRoute;
    if (m_nextHop[from][to] == kNoRoute) {
        // States left from an earlier search would make BuildPaths give up on pairs it has to
        // visit again. A search that finds nothing stores no hop, so the same question is searched
        // anew next time.
        for (auto& row : m_state)
            for (uint8_t& s : row)
                s = kNotVisited;
        BuildPaths(from, to, -1, 0.0f, true, 0.0f);
    }
    // A next hop is a node of the graph, or no route at all.
    assert(m_nextHop[from][to] == kNoRoute || Valid(m_nextHop[from][to]));
    return m_nextHop[from][to];
}

AILink* VoAIrouter::GetNextLink(int from, int to)
{
    const int next = GetNextNodeID(from, to);
    return next == kNoRoute ? nullptr : GetLink(from, next);
}

AILink* VoAIrouter::GetNextLink(const char* from, const char* to)
{
    const AINode* a = GetNodeByName(from);
    const AINode* b = GetNodeByName(to);
    return a && b ? GetNextLink(a->GetID(), b->GetID()) : nullptr;
}

void VoAIrouter::EnableLink(const char* a, const char* b)
{
    const AINode* na = GetNodeByName(a);
    const AINode* nb = GetNodeByName(b);
    if (!na || !nb)
        return;
    // Only the hop entries change here and in DisableLink. The AILink lists stay as they are, so
    // GetLink still finds the portal of a closed connection.
    m_nextHop[na->GetID()][nb->GetID()] = uint8_t(nb->GetID());
    m_nextHop[nb->GetID()][na->GetID()] = uint8_t(na->GetID());
}

void VoAIrouter::DisableLink(const char* a, const char* b)
{
    const AINode* na = GetNodeByName(a);
    const AINode* nb = GetNodeByName(b);
    if (!na || !nb)
        return;
    m_nextHop[na->GetID()][nb->GetID()] = kNoRoute;
    m_nextHop[nb->GetID()][na->GetID()] = kNoRoute;
}

void VoAIrouter::ResetPaths(bool keepDirect)
{
    // Covers the whole tables and not just the nodes in use, because the constructor relies on it
    // to initialise them while the node count is still 0. Without keepDirect the direct hops are
    // forgotten too.
    for (int i = 0; i < kMaxNodes; ++i)
        for (int j = 0; j < kMaxNodes; ++j) {
            if (keepDirect && m_nextHop[i][j] == j)
                continue;
            m_nextHop[i][j] = kNoRoute;
            m_state[i][j] = kNotVisited;
            m_cost[i][j] = 0.0f;
        }
}

// c is the cost already spent since the outermost call, and the returned cost includes it; a limit
// of 0 means no bound yet. For rooms A-B-C with links of cost 1, the search from A to C enters B
// with c = 1, gets back 1 + 1 = 2, and stores B as the hop and 2 as the cost for A to C.
float VoAIrouter::BuildPaths(int from, int to, int exclude, float c, bool exhaustive, float limit)
{
    if (c > limit && limit > 0.0f)
        return 0.0f;
    // Meeting a pair that is still being searched means the path has run in a circle, so this
    // branch yields nothing.
    if (m_state[from][to] == kInProgress)
        return 0.0f;
    float result;
    if (m_nextHop[from][to] != kNoRoute) {
        const float known = c + m_cost[from][to];
        if (!exhaustive)
            return known;
        // The tighter of the known cost and the limit becomes the bound. If it is the limit that
        // comes back, the caller's f < result test turns it down as no improvement.
        result = limit == 0.0f || limit > known ? known : limit;
    } else {
        if (m_state[from][to] == kFinished)
            return 0.0f;
        result = limit;
    }
    m_state[from][to] = kInProgress;
    for (int i = 0; i < m_nodeCount; ++i) {
        if (i == from || i == exclude || m_nextHop[from][i] != i)
            continue;
        if (c == 0.0f) {
            // Each first hop of the outermost search starts afresh.
            for (int x = 0; x < m_nodeCount; ++x)
                for (int y = 0; y < m_nodeCount; ++y)
                    if (x != from || y != to)
                        m_state[x][y] = kNotVisited;
        }
        if (i == to) {
            result = c + m_cost[from][i];
            break;
        }
        const float f = BuildPaths(i, to, from, c + m_cost[from][i], exhaustive, result);
        if (f != 0.0f && (f < result || result == 0.0f)) {
            result = f;
            // f counts from the start of the outermost search, so c is taken off to get the cost
            // from this room alone. A stored cost of 0 means none is recorded yet.
            if (f - c < m_cost[from][to] || m_cost[from][to] == 0.0f) {
                m_cost[from][to] = f - c;
                m_nextHop[from][to] = uint8_t(i);
            }
            if (!exhaustive)
                break;
        }
    }
    m_state[from][to] = kFinished;
    return result;
}

void VoAIrouter::ApplyYardCost(const char* yard)
{
    const AINode* n = GetNodeByName(yard);
    if (!n)
        return;
    const int y = n->GetID();
    // Only pairs with a link are changed. Passing through a yard then costs 4 + 4 = 8, as much as
    // eight ordinary links.
    for (int i = 0; i < m_nodeCount; ++i) {
        if (m_links[y][i])
            m_cost[y][i] = kYardCost;
        if (m_links[i][y])
            m_cost[i][y] = kYardCost;
    }
}

void VoAIrouter::BuildFromWorld(NfMain*, EkWorld* world)
{
    if (!world)
        return;
    for (EkRoom* r = world->GetFirstRoom(); r; r = r->GetNextRoom()) {
        const char* name = r->name.GetName();
        if (!name || !*name)
            continue;
        // Testing for the duplicate first leaves a full graph as the one reason AddNode can still
        // fail, so each message names the right cause.
        if (GetNodeByName(name))
            NfPrintError("Route graph: a second room named \"%s\" is left out", name);
        else if (AddNode(name) != 0)
            NfPrintError("Route graph: room \"%s\" is left out (%d rooms at most)", name, kMaxNodes);
    }
    for (EkObject* o = world->GetNextGlobalPortal(nullptr); o; o = world->GetNextGlobalPortal(o)) {
        if (o->GetPortalType() != EK_PORTAL_NORMAL)
            continue;
        EkObjPolygon* p = o->GetPolygon(0);
        EkRoom* from = o->GetRoom();
        EkRoom* to = p ? p->GetPortalRoom() : nullptr;
        if (!from || !to || from == to)
            continue;
        o->GetWorldRelation();
        const EkCoord3d z = o->world.row2;
        // Rooms are looked up by name, so a portal of a left-out duplicate is attached to the
        // first room of that name. If either room has no node, AddLink refuses and the portal is
        // skipped.
        AddLink(from->name.GetName(), to->name.GetName(), "", o->localPos, z);
    }
    ApplyYardCost("frontyard");
    ApplyYardCost("backyard");
}
