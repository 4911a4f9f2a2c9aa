#include "voengine/text/GrammarRule.h"

#include "voengine/text/RuleSymbol.h"

#include <cassert>

// One call of the rule, by the arguments it was parsed with.
struct GrammarRule::Level {
    int start;
    const GrammarSymbol* skip;
    int minimum;
    // The production to try next when the level goes on.
    GrammarProduction* next;
};

// A list production whose items so far have matched and which waits for the
// rest of its list.
struct GrammarRule::Pending {
    Level level;
    GrammarProduction* production;
    std::vector<ParseTree> items;
    GrammarCursor rest;
};

GrammarRule::GrammarRule() : m_error(false) {}

GrammarRule::~GrammarRule() = default;

GrammarProduction* GrammarRule::Add(int precedence, int code, std::vector<std::unique_ptr<GrammarSymbol>> symbols)
{
    std::unique_ptr<GrammarProduction> production(new GrammarProduction(precedence, code, std::move(symbols)));
    auto& list = production->m_symbols;
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->Bind(this, i == 0 && precedence != 0 ? precedence + 1 : precedence);
    if (list.size() >= 2) {
        RuleSymbol* last = dynamic_cast<RuleSymbol*>(list.back().get());
        if (last && last->GetLink() != ParseLink::Nested && last->GetRule() == this)
            production->m_tail = last;
    }
    if (!m_productions.empty()) {
        production->m_prev = m_productions.back().get();
        m_productions.back()->m_next = production.get();
    }
    m_productions.push_back(std::move(production));
    return m_productions.back().get();
}

bool GrammarRule::Skips(const GrammarProduction* production, const GrammarSymbol* skip, int minimum) const
{
    if (skip && production->GetFirstSymbol() == skip)
        return true;
    return production->m_precedence != 0 && production->m_precedence < minimum;
}

// A list production does not call the rule again for the rest of its list:
// the rest becomes a new level of the loop below, and its outcome goes back
// to the waiting production, which then builds its node, fails (so its
// level tries its next production) or passes an error on, as a nested call
// would. Every finished level is remembered by the parse.
ParseTree GrammarRule::Parse(GrammarCursor& cursor, const GrammarSymbol* skip, int minimum)
{
    enum class Kind { Node, Fail, Error, Descend };
    GrammarParse* parse = cursor.GetParse();
    m_error = false;
    if (!parse)
        return nullptr;
    std::vector<Pending> pending;
    Level level{cursor.GetPosition(), skip, minimum, GetFirst()};
    bool fresh = true;
    for (;;) {
        Kind kind = Kind::Fail;
        GrammarParse::Outcome out{nullptr, level.start};
        if (fresh && parse->Recall(this, level.skip, level.minimum, level.start, &out)) {
            kind = out.node ? Kind::Node : Kind::Fail;
        } else {
            for (GrammarProduction* p = level.next; p; p = p->m_next) {
                if (Skips(p, level.skip, level.minimum))
                    continue;
                GrammarCursor at(parse, level.start);
                if (!p->m_tail) {
                    ParseTree node = p->Match(at);
                    if (p->IsError()) {
                        kind = Kind::Error;
                        break;
                    }
                    if (node) {
                        kind = Kind::Node;
                        out = {std::move(node), at.GetPosition()};
                        break;
                    }
                    continue;
                }
                std::vector<ParseTree> items;
                const auto result = p->MatchSymbols(at, p->m_symbols.size() - 1, &items);
                if (result == GrammarProduction::Result::Error) {
                    kind = Kind::Error;
                    break;
                }
                if (result == GrammarProduction::Result::Failed)
                    continue;
                RuleSymbol* tail = p->m_tail;
                if (!tail->Start(at)) {
                    if (tail->IsError()) {
                        p->m_error = true;
                        kind = Kind::Error;
                        break;
                    }
                    continue;
                }
                Level resume = level;
                resume.next = p->m_next;
                pending.push_back(Pending{resume, p, std::move(items), at});
                level = Level{at.GetPosition(), tail->GetSkip(), tail->GetParseMinimum(), GetFirst()};
                kind = Kind::Descend;
                break;
            }
        }
        if (kind == Kind::Descend) {
            fresh = true;
            continue;
        }

        bool resumed = false;
        for (;;) {
            if (kind != Kind::Error)
                parse->Remember(this, level.skip, level.minimum, level.start, out);
            if (pending.empty())
                break;
            Pending& top = pending.back();
            // Only a production with a tail waits for its tail's parse.
            RuleSymbol* tail = top.production->m_tail;
            assert(tail);
            ParseTree node = tail->Finish(top.rest, kind == Kind::Node ? out.node : nullptr, kind == Kind::Error);
            if (tail->IsError()) {
                top.production->m_error = true;
                level = top.level;
                kind = Kind::Error;
                pending.pop_back();
                continue;
            }
            if (!node) {
                level = top.level;
                pending.pop_back();
                resumed = true;
                break;
            }
            std::vector<ParseTree> children = std::move(top.items);
            children.push_back(std::move(node));
            out.node = std::make_shared<ParseNode>(top.production->m_code, std::move(children), tail->GetLink());
            level = top.level;
            kind = Kind::Node;
            pending.pop_back();
        }
        if (resumed) {
            fresh = false;
            continue;
        }
        m_error = kind == Kind::Error;
        if (kind != Kind::Node)
            return nullptr;
        cursor = GrammarCursor(parse, out.end);
        return out.node;
    }
}
