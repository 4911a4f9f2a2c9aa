#pragma once
#include <cstdint>

class LexRule;
class LexRuleSet;

// The toolkit's small pattern language. Not a regular-expression engine: a
// pattern is a row of one-character elements matched left to right without
// backtracking.
//
//   x        the character x;  \x an escaped character (\0 NUL, \n, \r, \t)
//   [set]    any character of the set; a-z ranges, \ escapes, [] is empty
//   ?        any character but NUL (adds to the class left by the element
//            before instead of clearing it)
//   *        skip characters until the rest of the pattern matches; once
//            seen it stays in force for the whole pattern
//   +        after a set or character: zero or more of it; standing alone:
//            the class before repeats
//   !        prefix: negate the element;  $ prefix: test without consuming
//
// The end of the pattern is an element that accepts only the end of the
// text's NUL, which is how "nothing more" matches.
//
// Besides matching rules of a lexer rule set, one element can be used as a
// character class: ClearClass, ParseClass("[0-9]"), then TestChar per
// character.
class PatternMatcher {
public:
    explicit PatternMatcher(const LexRuleSet* ruleSet = nullptr);

    // Switches the rule set and forgets the last pattern error.
    void SetRuleSet(const LexRuleSet* ruleSet);
    const LexRuleSet* GetRuleSet() const { return m_ruleSet; }

    void ClearClass();
    // Reads one element at pattern into the class and flags; returns the
    // position after it.
    const char* ParseClass(const char* pattern);
    // The class entry of c, inverted for a negated element.
    bool TestChar(unsigned char c) const;

    // Matches pattern at text; the end of the match (which may be text itself
    // for a zero-length match) or null.
    const unsigned char* MatchPattern(const char* pattern, const unsigned char* text);
    // Matches the rule's pattern at the text of the last Match.
    const unsigned char* MatchRule(const LexRule* rule);
    // Tries the rules of ruleSet in order at text; the first that matches at
    // least one character wins: *rule receives it and its end is returned.
    // Null when none matches.
    const unsigned char* Match(const unsigned char* text, const LexRuleSet* ruleSet, const LexRule** rule);

    // The last pattern error ("PV001: ..." or "PV002: ..."), null when none.
    const char* GetMessage() const { return m_message; }

    // The characters a match of at least one character of pattern can start
    // with, one bit per byte value: the class of a plain first element, or
    // every character when the first element is anything else (repeating,
    // negated, a look-ahead, "?", "*", faulty). Rules whose set lacks the
    // character at hand cannot match there, so Match skips them.
    static void StartSet(const char* pattern, uint64_t set[4]);

private:
    const unsigned char* Run(const char* pattern);
    const char* ReadChar(const char* pattern, unsigned char* c);

    bool InClass(unsigned char c) const { return (m_class[c >> 6] >> (c & 63)) & 1u; }
    void AddToClass(unsigned char c) { m_class[c >> 6] |= uint64_t(1) << (c & 63); }
    void AddRange(unsigned char first, unsigned char last);

    const char* m_message;
    const LexRuleSet* m_ruleSet;
    const unsigned char* m_input;
    // One bit per byte value; bit 0 stands for the end of the text.
    uint64_t m_class[4];
    bool m_negate;
    bool m_star;
    bool m_repeat;
    bool m_lookAhead;
};
