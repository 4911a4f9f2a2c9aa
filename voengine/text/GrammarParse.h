#pragma once
#include "voengine/text/ParseNode.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

class GrammarLog;
class GrammarParse;
class GrammarRule;
class GrammarSymbol;
class Token;

// The position of a parse in its token list. Copies are cheap: a production
// works on a copy and commits it only when everything matched.
class GrammarCursor {
public:
    GrammarCursor() = default;
    GrammarCursor(GrammarParse* parse, int position) : m_parse(parse), m_position(position) {}

    // The current token; null at the end of the tokens.
    Token* Current() const;
    bool AtEnd() const;
    void Advance() { ++m_position; }

    GrammarParse* GetParse() const { return m_parse; }
    int GetPosition() const { return m_position; }

private:
    GrammarParse* m_parse = nullptr;
    int m_position = 0;
};

// One parse of one token list: what the grammar engine knows about the
// tokens while it parses them. It answers the look-ahead tests from tables
// built once (so a test costs a lookup, not a walk to the end of the
// tokens), bounds the nesting of rules, and remembers what every rule
// parsed at every position, so backtracking never parses the same tokens
// with the same rule twice.
//
//     GrammarParse parse(tokens.GetFirst(), &log);
//     GrammarCursor cursor = parse.Begin();
//     ParseTree tree = startRule.Parse(cursor, nullptr, 0);
class GrammarParse {
public:
    // Nesting allowed by default: rule references inside one another,
    // without counting the links of lists.
    static constexpr int kDefaultMaxDepth = 256;

    // The tokens from first along their next links; log (may be null)
    // receives the nesting error.
    GrammarParse(Token* first, GrammarLog* log, int maxDepth = kDefaultMaxDepth);
    GrammarParse(const GrammarParse&) = delete;
    GrammarParse& operator=(const GrammarParse&) = delete;

    GrammarCursor Begin() { return GrammarCursor(this, 0); }
    int GetCount() const { return static_cast<int>(m_tokens.size()); }
    Token* TokenAt(int position) const;

    // Look-ahead tests from position. Anywhere: the code occurs in some
    // token up to the end. The scans walk the tokens keeping a parenthesis
    // depth; ";" or a ")" below the starting depth ends them with false, and
    // so does a "," at the starting depth for the argument scan; a token of
    // the code at the starting depth ends them with true.
    bool Occurs(int position, int code) const;
    bool ScanArgument(int position, int code) const;
    bool ScanStatement(int position, int code) const;

    // Nesting of rule references. Enter fails, after writing
    // "%s(%d) : Parse error: Nesting too deep.\n" and setting the log's
    // error flag, when the limit is reached; every successful Enter is
    // paired with a Leave.
    bool Enter(const GrammarCursor& at);
    void Leave() { --m_depth; }
    int GetDepth() const { return m_depth; }
    int GetMaxDepth() const { return m_maxDepth; }
    bool IsTooDeep() const { return m_tooDeep; }
    // Reports a finished tree that nests deeper than allowed (parts of it
    // may come from the memory of earlier attempts); false when it does.
    bool CheckHeight(const ParseNode* tree);

    // What a rule parsed at a position with a skip symbol and a minimum
    // precedence: a tree and where it ended, or nothing (a silent failure).
    struct Outcome {
        ParseTree node;
        int end;
    };
    bool Recall(const GrammarRule* rule, const GrammarSymbol* skip, int minimum, int position, Outcome* out) const;
    void Remember(const GrammarRule* rule, const GrammarSymbol* skip, int minimum, int position, const Outcome& out);

private:
    struct Key {
        const GrammarRule* rule;
        const GrammarSymbol* skip;
        int minimum;
        int position;
        bool operator==(const Key& o) const
        {
            return rule == o.rule && skip == o.skip && minimum == o.minimum && position == o.position;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    // First position at or after from in a sorted list; INT_MAX when none.
    static int NextIn(const std::vector<int>* positions, int from);
    const std::vector<int>* PositionsAt(int code, int depth) const;
    bool Scan(int position, int code, bool argument) const;
    void Report(const char* message, const GrammarCursor& at);

    std::vector<Token*> m_tokens;
    // Parenthesis depth before each token.
    std::vector<int> m_depthBefore;
    std::unordered_map<int, int> m_lastOf;
    // Positions of each code at each depth, ascending.
    std::unordered_map<long long, std::vector<int>> m_byCodeAndDepth;
    std::vector<int> m_semicolons;
    GrammarLog* m_log;
    int m_maxDepth;
    int m_depth;
    bool m_tooDeep;
    std::unordered_map<Key, Outcome, KeyHash> m_memory;
};
