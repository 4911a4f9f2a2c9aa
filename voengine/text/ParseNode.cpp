/*
 * Builds parse tree nodes and walks them with explicit stacks instead of recursion, so a very long
 * list cannot exhaust the call stack when it is freed or measured.
 */
#include "voengine/text/ParseNode.h"

#include <algorithm>
#include <utility>

ParseNode::ParseNode(const Token& token) : m_token(token), m_last(ParseLink::Nested) {}

// The token takes its line from the first child before children is moved away; this relies on
// m_token being declared ahead of m_children.
ParseNode::ParseNode(int code, std::vector<ParseTree> children, ParseLink last)
    : m_token(code, children.empty() ? 0 : children.front()->GetLine(), nullptr),
      m_children(std::move(children)), m_last(last)
{
}

ParseNode::~ParseNode()
{
    // Children of which this node holds the last reference are emptied
    // before they go, so no destructor below recurses.
    std::vector<ParseTree> pending;
    pending.swap(m_children);
    while (!pending.empty()) {
        ParseTree node = std::move(pending.back());
        pending.pop_back();
        // A count of 1 means this local pointer is the last owner. A node shared with another
        // holder keeps its children.
        if (node.use_count() == 1) {
            for (ParseTree& child : node->m_children)
                pending.push_back(std::move(child));
            node->m_children.clear();
        }
    }
}

ParseNode* ParseNode::GetChild(int i) const
{
    if (i < 0 || i >= GetChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(i)].get();
}

const Token* ParseNode::GetChildToken(int i) const
{
    const ParseNode* child = GetChild(i);
    return child ? child->GetToken() : nullptr;
}

int ParseNode::Height(const ParseNode* root)
{
    if (!root)
        return 0;
    int height = 0;
    std::vector<std::pair<const ParseNode*, int>> pending{{root, 1}};
    while (!pending.empty()) {
        const ParseNode* node = pending.back().first;
        const int level = pending.back().second;
        pending.pop_back();
        height = std::max(height, level);
        const int count = node->GetChildCount();
        for (int i = 0; i < count; ++i) {
            // A list of three items, each rest nested in the one before, has height 2: every list
            // node stays at level 1 and its items are at level 2.
            const bool same = node->m_last != ParseLink::Nested && i == count - 1;
            pending.emplace_back(node->GetChild(i), same ? level : level + 1);
        }
    }
    return height;
}
