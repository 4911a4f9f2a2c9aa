/*
 * Indexes a token list once, then answers a grammar's look-ahead tests from the tables, limits
 * nesting and keeps earlier rule results. The constructor files token positions by code and
 * parenthesis depth, and the scans compare positions found there by binary search. Cursors hold
 * only a pointer to the parse and an index, so the parse must outlive them. Enter and CheckHeight
 * share a flag that is never cleared, so deep nesting is reported at most once per parse.
 */
#include "voengine/text/GrammarParse.h"

#include "voengine/text/GrammarLog.h"
#include "voengine/text/Token.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <functional>
#include <utility>

namespace {
// The tokens the look-ahead scans know by code.
constexpr int kOpen = 40;
constexpr int kClose = 41;
constexpr int kComma = 44;
constexpr int kSemicolon = 59;

// The depth goes through uint32_t because unbalanced ")" tokens can take it to -1, whose sign bits
// would otherwise overwrite the code in the upper half.
long long CodeAndDepth(int code, int depth)
{
    return (static_cast<long long>(code) << 32) | static_cast<uint32_t>(depth);
}
} // namespace

Token* GrammarCursor::Current() const
{
    return m_parse ? m_parse->TokenAt(m_position) : nullptr;
}

bool GrammarCursor::AtEnd() const
{
    return Current() == nullptr;
}

size_t GrammarParse::KeyHash::operator()(const Key& k) const
{
    size_t h = std::hash<const void*>()(k.rule);
    h = h * 31 + std::hash<const void*>()(k.skip);
    h = h * 31 + std::hash<int>()(k.minimum);
    return h * 31 + std::hash<int>()(k.position);
}

GrammarParse::GrammarParse(Token* first, GrammarLog* log, int maxDepth)
    : m_log(log), m_maxDepth(maxDepth), m_depth(0), m_tooDeep(false)
{
    int depth = 0;
    for (Token* t = first; t; t = t->GetNext()) {
        const int position = static_cast<int>(m_tokens.size());
        const int code = t->GetCode();
        m_tokens.push_back(t);
        // The depth is stored before the token changes it, so a "(" is filed at the outer depth
        // and its matching ")" at the inner one: "a ( b )" gives 0, 0, 1, 1. Positions are
        // appended in ascending order, which NextIn's binary search relies on.
        m_depthBefore.push_back(depth);
        m_lastOf[code] = position;
        m_byCodeAndDepth[CodeAndDepth(code, depth)].push_back(position);
        if (code == kSemicolon)
            m_semicolons.push_back(position);
        else if (code == kOpen)
            ++depth;
        else if (code == kClose)
            --depth;
    }
}

Token* GrammarParse::TokenAt(int position) const
{
    if (position < 0 || position >= GetCount())
        return nullptr;
    return m_tokens[static_cast<size_t>(position)];
}

bool GrammarParse::Occurs(int position, int code) const
{
    const auto last = m_lastOf.find(code);
    // The last position of the code is enough: if it lies before the start, so do the others.
    return last != m_lastOf.end() && last->second >= position;
}

int GrammarParse::NextIn(const std::vector<int>* positions, int from)
{
    if (!positions)
        return INT_MAX;
    const auto it = std::lower_bound(positions->begin(), positions->end(), from);
    return it == positions->end() ? INT_MAX : *it;
}

const std::vector<int>* GrammarParse::PositionsAt(int code, int depth) const
{
    const auto it = m_byCodeAndDepth.find(CodeAndDepth(code, depth));
    return it == m_byCodeAndDepth.end() ? nullptr : &it->second;
}

// Between the start and the token that ends the scan the depth never falls
// below the starting depth (only a ")" at that depth could take it there,
// and that ends the scan), so "at depth 0" of the walk is "at the starting
// depth" of the table.
bool GrammarParse::Scan(int position, int code, bool argument) const
{
    if (position < 0 || position >= GetCount())
        return false;
    if (code == kOpen || code == kClose || code == kSemicolon || (argument && code == kComma))
        return false;
    assert(m_depthBefore.size() == m_tokens.size());
    const int depth = m_depthBefore[static_cast<size_t>(position)];
    // In "f ( a , b ) ;" a scan from a, at position 2, has depth 1. The ")" at 5 stops a statement
    // scan, so b at 4 is found; the "," at 3 stops an argument scan earlier, so b is not.
    int stop = std::min(NextIn(&m_semicolons, position), NextIn(PositionsAt(kClose, depth), position));
    if (argument)
        stop = std::min(stop, NextIn(PositionsAt(kComma, depth), position));
    // A missing code gives INT_MAX, which is never below stop, even when nothing ends the scan.
    return NextIn(PositionsAt(code, depth), position) < stop;
}

bool GrammarParse::ScanArgument(int position, int code) const
{
    return Scan(position, code, true);
}

bool GrammarParse::ScanStatement(int position, int code) const
{
    return Scan(position, code, false);
}

void GrammarParse::Report(const char* message, const GrammarCursor& at)
{
    m_tooDeep = true;
    if (!m_log)
        return;
    const Token* t = at.Current();
    m_log->Printf("%s(%d) : Parse error: %s\n", m_log->GetSourceName(), t ? t->GetLine() : 0, message);
    m_log->SetError();
}

bool GrammarParse::Enter(const GrammarCursor& at)
{
    if (m_depth >= m_maxDepth) {
        if (!m_tooDeep)
            Report("Nesting too deep.", at);
        return false;
    }
    ++m_depth;
    return true;
}

bool GrammarParse::CheckHeight(const ParseNode* tree)
{
    // The start rule's node, one node per nested rule and the leaves.
    const int allowed = m_maxDepth + 2;
    if (!tree || ParseNode::Height(tree) <= allowed)
        return true;
    std::vector<std::pair<const ParseNode*, int>> pending{{tree, 1}};
    while (!pending.empty()) {
        const ParseNode* node = pending.back().first;
        const int level = pending.back().second;
        pending.pop_back();
        if (level > allowed) {
            if (!m_tooDeep && m_log) {
                m_log->Printf("%s(%d) : Parse error: Nesting too deep.\n", m_log->GetSourceName(), node->GetLine());
                m_log->SetError();
            }
            m_tooDeep = true;
            return false;
        }
        const int count = node->GetChildCount();
        // Children are pushed last to first so that the first is popped first. The last child of a
        // sequence or chain keeps its parent's level, so a long list does not count as deep
        // nesting.
        for (int i = count - 1; i >= 0; --i)
            pending.emplace_back(node->GetChild(i),
                                 (node->IsSequence() || node->IsChain()) && i == count - 1 ? level : level + 1);
    }
    return true;
}

// True with a null node in the outcome is a remembered failure; false means nothing was remembered
// for this combination.
bool GrammarParse::Recall(const GrammarRule* rule, const GrammarSymbol* skip, int minimum, int position,
                          Outcome* out) const
{
    const auto it = m_memory.find(Key{rule, skip, minimum, position});
    if (it == m_memory.end())
        return false;
    *out = it->second;
    return true;
}

void GrammarParse::Remember(const GrammarRule* rule, const GrammarSymbol* skip, int minimum, int position,
                            const Outcome& out)
{
    m_memory[Key{rule, skip, minimum, position}] = out;
}
