#pragma once
#include "voengine/text/Token.h"

#include <memory>
#include <vector>

class ParseNode;
using ParseTree = std::shared_ptr<ParseNode>;

// What the last child of an inner node is to it.
enum class ParseLink {
    // A nested construct, one level deeper.
    Nested,
    // The rest of the same list (a rule such as "item list | item").
    Sequence,
    // The rest of the same construct, written as a chain in the source: the
    // right operand of an operator (a + b + c is a + (b + c)) or the else
    // branch of an if that is itself an if. Walkers step along a chain
    // instead of recursing into it.
    Chain,
};

// A node of a parse tree. A leaf holds a copy of a source token; an inner
// node holds a token of its own with the production's code, the line of its
// first child (0 without children) and no text, and its children in source
// order.
//
// Nodes are shared: the grammar engine remembers what it parsed, so one
// subtree can be handed out again instead of being parsed twice. A tree is
// never changed once built.
class ParseNode {
public:
    explicit ParseNode(const Token& token);
    ParseNode(int code, std::vector<ParseTree> children, ParseLink last);
    // Frees the subtree without recursing, so that lists of any length can go.
    ~ParseNode();
    ParseNode(const ParseNode&) = delete;
    ParseNode& operator=(const ParseNode&) = delete;

    const Token* GetToken() const { return &m_token; }
    int GetCode() const { return m_token.GetCode(); }
    int GetLine() const { return m_token.GetLine(); }
    // The leaf's source text; null for inner nodes.
    const char* GetText() const { return m_token.GetText(); }

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Child i or its token; null when i is out of range.
    ParseNode* GetChild(int i) const;
    const Token* GetChildToken(int i) const;

    // True when the last child continues the same list (a rule such as
    // "item list | item"), so walkers can step along a list instead of
    // recursing into it: for (n = list; n; n = n->IsSequence() ? n->GetChild(last) : nullptr).
    bool IsSequence() const { return m_last == ParseLink::Sequence; }
    // True when the last child continues a chain (see ParseLink).
    bool IsChain() const { return m_last == ParseLink::Chain; }

    // Nesting height of the tree: its depth in nodes, where the last child
    // of a sequence or chain node counts at the same level as the node
    // itself.
    static int Height(const ParseNode* root);

private:
    Token m_token;
    std::vector<ParseTree> m_children;
    ParseLink m_last;
};
