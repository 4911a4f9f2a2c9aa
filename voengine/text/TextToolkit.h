#pragma once
// The text toolkit: the pattern matcher, the rule-driven tokenizer with its
// lexer states, the message log, and the backtracking grammar engine that
// turns token lists into parse trees. The mission script compiler is built
// on it; the GUI's text gadgets use the tokenizer and the pattern matcher.
#include "voengine/text/ErrorSymbol.h"
#include "voengine/text/GrammarLog.h"
#include "voengine/text/GrammarParse.h"
#include "voengine/text/GrammarRule.h"
#include "voengine/text/LexRule.h"
#include "voengine/text/OptionalSymbol.h"
#include "voengine/text/ParseNode.h"
#include "voengine/text/PatternMatcher.h"
#include "voengine/text/RuleSymbol.h"
#include "voengine/text/TerminalSymbol.h"
#include "voengine/text/TextLog.h"
#include "voengine/text/Token.h"
#include "voengine/text/Tokenizer.h"
