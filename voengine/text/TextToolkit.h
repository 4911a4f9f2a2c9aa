#pragma once
// Face of voengine/text: the text toolkit.
// Tokenizer with its lexer rules (LexRule), PatternMatcher, the grammar
// engine (GrammarRule, GrammarParse) that turns tokens into ParseNode
// trees, and the logs they write (TextLog, GrammarLog). All are owned by
// their user: the script compiler makes them per compilation, the text
// gadgets per gadget.
//
// Callers outside this folder include this header, not the ones below.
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
