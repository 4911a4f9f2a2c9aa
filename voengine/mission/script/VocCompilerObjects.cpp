// The compile driver's tree walk for objects, inheritance, events, actions,
// timers and variable declarations.
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VoOpcode.h"
#include "voengine/mission/script/VocCompiler.h"
#include "voengine/mission/script/VocToken.h"

#include <algorithm>
#include <new>

namespace {
// Returns "" for a missing node or text, so callers can pass the result to formats and lookups
// without a null test.
const char* TextOf(const ParseNode* node)
{
    return node && node->GetText() ? node->GetText() : "";
}

int LineOf(const ParseNode* node)
{
    return node ? node->GetLine() : 0;
}
} // namespace

// Holds m_object set while the body is walked; declarations, events and inheritance below attach
// to it. It refuses to start while another object or event is open, so objects don't nest.
void VocCompiler::GenerateObject(const ParseNode* node)
{
    if (m_object) {
        Failed("%s(%d) : Object error: Old object active.\n", GetSourceName(), node->GetLine());
        return;
    }
    if (m_event) {
        Failed("%s(%d) : Object error: Old event active.\n", GetSourceName(), node->GetLine());
        return;
    }
    if (node->GetChildCount() == 0) {
        Failed("%s(%d) : Object error: Body missing.\n", GetSourceName(), node->GetLine());
        return;
    }
    // Both flags belong to one object: a pending dump must not reach into this one, and
    // inheritance is allowed again until the first member.
    m_hasDumpPath = false;
    m_memberSeen = false;
    const char* name = TextOf(node->GetChild(0));
    // The object is in the database before its body is compiled, and stays there after an error,
    // with only a warning printed.
    m_object = m_database->NewObject(name);
    if (!m_object) {
        Failed("%s(%d) : Error: Failed to create object %s.\n", GetSourceName(), node->GetLine(), name);
        return;
    }
    Generate(node->GetChild(1));
    if (IsError())
        Printf("%s : Warning: Object %s is probably invalid.\n", GetSourceName(), name);
    m_object = nullptr;
}

// Works only before the first event or variable, as both set m_memberSeen. The inherited object
// must already be in the database, so it has to be defined or included earlier.
void VocCompiler::GenerateInherit(const ParseNode* node)
{
    const ParseNode* nameNode = node->GetChild(0);
    const char* name = TextOf(nameNode);
    const int line = nameNode ? nameNode->GetLine() : node->GetLine();
    if (!m_object) {
        Failed("%s(%d) : Error: No active object.\n", GetSourceName(), line);
        return;
    }
    if (m_memberSeen) {
        Failed("%s(%d) : Error: Inheritances must be declared first in an object.\n", GetSourceName(), line);
        return;
    }
    VoObject* inherited = m_database->GetObjectByName(name);
    if (!inherited) {
        Failed("%s(%d) : Error: Inherited object '%s' undeclared.\n", GetSourceName(), line, name);
        return;
    }
    // The object is in the database from its start, so its own name finds
    // itself; inheriting itself (or an object that inherits it) would make
    // every lookup endless.
    if (inherited == m_object) {
        Failed("%s(%d) : Error: Object '%s' can't inherit itself.\n", GetSourceName(), line, name);
        return;
    }
    if (!m_object->Inherit(inherited))
        Failed("%s(%d) : Error: Object '%s' can't be inherited here.\n", GetSourceName(), line, name);
}

// Discards the event being built. It must run only while m_event is still owned here; FinishEvent
// nulls the pointer before handing the event over.
void VocCompiler::DropEvent()
{
    delete m_event;
    m_event = nullptr;
}

// Emits the opening of an action or timer and creates m_event. An object variable with the same
// name holds its state: 0 while waiting, 1 once the body runs. An action becomes: PUSH 0, POP_MAIN
// state, start: push 0.25, WAIT, test, JNT start, PUSH 1, POP_MAIN state. On failure after its
// creation the event is dropped, so the caller just returns.
bool VocCompiler::GenerateAutoexecStart(const ParseNode* node, VoEventType* declaration)
{
    const bool action = node->GetCode() == VOC_ACTION;
    const char* name = TextOf(node->GetChild(0));
    const int line = LineOf(node->GetChild(0));
    if (action && m_object->GetVariableIndex(name) != -1)
        return Failed("%s(%d) : Error: Action %s already declared.\n", GetSourceName(), line, name);

    m_event = new VoObjectEvent(declaration);
    m_event->SetAutoexec(true);
    if (!m_object->AddVariable(name, VOTYPE_INTEGER)) {
        DropEvent();
        return Failed("%s(%d) : Error: Object %s can't take more variables.\n", GetSourceName(), line,
                      m_object->GetName());
    }
    // Asked for after AddVariable, since the cell exists only then.
    const uint32_t state = static_cast<uint32_t>(m_object->GetVariableIndex(name));
    // "continue" outside loops starts the action or timer again.
    m_loopStack.Push(0, 1);
    Emit(VOP_PUSH, 0);
    PushType(VOTYPE_INTEGER);
    Emit(VOP_POP_MAIN, state);
    PopType();

    // Name, test and body make three children; with fewer, child 1 could be the body, so it is not
    // taken as a test.
    const ParseNode* test = node->GetChildCount() >= 3 ? node->GetChild(1) : nullptr;
    if (!test) {
        DropEvent();
        if (action)
            return Failed("%s(%d) : Action error: No condition.\n", GetSourceName(), node->GetLine());
        return Failed("%s(%d) : Timer error: No time specified.\n", GetSourceName(), node->GetLine());
    }
    if (action) {
        // Tests every quarter second until the condition holds.
        const uint32_t start = Here();
        EmitPushFloat(0.25f);
        PushType(VOTYPE_FLOAT);
        Emit(VOP_WAIT);
        PopType();
        if (!Expression(test) || !ConvertTop(VOTYPE_INTEGER, test->GetLine())) {
            DropEvent();
            return false;
        }
        // A backward jump, so its target is known and goes in directly, without a later Patch.
        // Jumping to start repeats the wait as well as the test; without it the loop would spin.
        Emit(VOP_JNT, start);
        PopType();
    } else {
        // The time is evaluated once per round and waited for in full, with no test after it.
        if (!Expression(test) || !ConvertTop(VOTYPE_FLOAT, test->GetLine())) {
            DropEvent();
            return false;
        }
        Emit(VOP_WAIT);
        PopType();
    }
    Emit(VOP_PUSH, 1);
    PushType(VOTYPE_INTEGER);
    Emit(VOP_POP_MAIN, state);
    PopType();
    return true;
}

// Compiles one event, action or timer of the open object: resets the per-event state, creates the
// declaration, emits any opening code, then the body, and leaves the rest to FinishEvent. An error
// in the body drops the event.
void VocCompiler::GenerateEvent(const ParseNode* node)
{
    m_memberSeen = true;
    if (node->GetChildCount() == 0) {
        Failed("%s(%d) : Event error: Body missing.\n", GetSourceName(), node->GetLine());
        return;
    }
    if (!m_object && m_declaration) {
        Failed("%s(%d) : Event error: Old event type active.\n", GetSourceName(), node->GetLine());
        return;
    }
    if (m_event) {
        Failed("%s(%d) : Event error: Old event active.\n", GetSourceName(), node->GetLine());
        return;
    }
    if (!m_object)
        return void(UnknownSymbol(node));
    // These are shared by all events of this compiler, so leftovers of an event that failed must
    // go before new code is emitted.
    m_loopStack.Reset();
    m_typeStack.Reset();
    m_code.clear();
    m_inSolitare = false;

    const ParseNode* nameNode = node->GetChild(0);
    const char* name = TextOf(nameNode);
    VoEventType* declaration = m_database->NewEventType(name);
    if (!declaration) {
        Failed("%s(%d) : Error: Failed to create event type %s.\n", GetSourceName(), LineOf(nameNode), name);
        return;
    }

    if (node->GetCode() == VOC_EVENT) {
        if (node->GetChildCount() == 3) {
            // While this is set, DeclareName turns declarations into arguments. It must be null
            // again before the body, or the body's variables would be added to the argument list.
            m_declaration = declaration;
            Generate(node->GetChild(1));
            m_declaration = nullptr;
            if (IsError()) {
                delete declaration;
                Printf("%s : Event type %s removed.\n", GetSourceName(), name);
                return;
            }
        }
        m_event = new VoObjectEvent(declaration);
    } else if (!GenerateAutoexecStart(node, declaration)) {
        return;
    }

    if (!m_typeStack.IsEmpty()) {
        DropEvent();
        Failed("%s(%d) : Error: Type stack not empty at start of event.\n", GetSourceName(), LineOf(nameNode));
        return;
    }
    // The body is the last child, whether or not arguments or a test stand before it.
    Generate(node->GetChild(node->GetChildCount() - 1));
    if (IsError()) {
        DropEvent();
        return;
    }
    FinishEvent();
}

// Closes the code with END, moves it into the event and hands the event to the object. The checks
// come first, as the event can be dropped only until then.
void VocCompiler::FinishEvent()
{
    if (!m_typeStack.IsEmpty()) {
        DropEvent();
        Failed("[VOC] Error: Type stack not empty at end of event.\n");
        return;
    }
    Emit(VOP_END);
    m_event->SetCode(std::vector<uint32_t>(m_code.begin(), m_code.end()));
    m_code.clear();
    // The maximum is kept through pops, so it still holds the deepest point of the body although
    // the stack is empty now.
    m_event->SetStackSize(std::max(m_event->GetStackSize(), m_typeStack.GetMaximum()));
    VoObjectEvent* event = m_event;
    // Cleared before the object takes the event, so that a later DropEvent can't delete it.
    m_event = nullptr;
    m_object->AddEvent(event);
    // Dumped only now, when the code and stack size are set; the flag is lowered so that one
    // directive gives one dump.
    if (m_hasDumpPath) {
        DumpEvent(event);
        m_hasDumpPath = false;
    }
}

// Adds a name to the innermost open scope: argument list, event, then object. The order matters,
// as m_object is set in all three cases; testing it first would make arguments and locals into
// object variables. Duplicates are refused within the chosen scope only, so a local may share an
// object variable's name.
bool VocCompiler::DeclareName(const ParseNode* nameNode, eTypes type)
{
    const char* name = TextOf(nameNode);
    const int line = LineOf(nameNode);
    if (m_declaration) {
        if (m_declaration->GetArgumentIndex(name) != -1)
            return Failed("%s(%d) : Error: Event argument %s already declared.\n", GetSourceName(), line, name);
        if (!m_declaration->AddArgument(name, type))
            return Failed("%s(%d) : Error: Too many arguments for event %s.\n", GetSourceName(), line,
                          m_declaration->GetName());
        return true;
    }
    if (m_event) {
        if (m_event->GetCellIndex(name) != -1)
            return Failed("%s(%d) : Error: Event variable %s already declared.\n", GetSourceName(), line, name);
        if (!m_event->AddVariable(name, type))
            return Failed("%s(%d) : Error: Too many variables in this event.\n", GetSourceName(), line);
        return true;
    }
    if (m_object) {
        if (m_object->GetVariableIndex(name) != -1)
            return Failed("%s(%d) : Error: Object variable %s already declared.\n", GetSourceName(), line, name);
        if (!m_object->AddVariable(name, type))
            return Failed("%s(%d) : Error: Object %s can't take more variables.\n", GetSourceName(), line,
                          m_object->GetName());
        return true;
    }
    return Failed("%s(%d) : Error: Illegal variable declaration.\n", GetSourceName(), line);
}

void VocCompiler::GenerateDeclaration(const ParseNode* node)
{
    m_memberSeen = true;
    const eTypes type = VoTypeOfKeyword(node->GetCode());
    if (type == VOTYPE_NONE) {
        Failed("%s(%d) : Error: Unknown variable type.\n", GetSourceName(), node->GetLine());
        return;
    }
    // A VariableList: (name [, initialiser] [, rest of the list]).
    for (const ParseNode* item = node->GetChild(0); item;) {
        const int count = item->GetChildCount();
        // Only a sequence item carries the rest of the list, as its last child, which must not be
        // counted as an initialiser. For "a, b = 2", the first item has two children, a and the
        // rest, so no initialiser; the second has b and 2 and no rest, so 2 is one.
        const ParseNode* rest = item->IsSequence() && count > 0 ? item->GetChild(count - 1) : nullptr;
        const ParseNode* nameNode = item->GetChild(0);
        const ParseNode* initialiser = count - (rest ? 1 : 0) >= 2 ? item->GetChild(1) : nullptr;
        if (!DeclareName(nameNode, type))
            return;
        if (initialiser) {
            // An initialiser is code that runs in an event; object variables and arguments have no
            // code to hold it.
            if (!m_event) {
                Failed("%s(%d) : Error: Illegal operation.\n", GetSourceName(), initialiser->GetLine());
                return;
            }
            if (!Expression(initialiser) || !ConvertTop(type, initialiser->GetLine()))
                return;
            // The name was declared above, so its cell exists by now, and the value has been
            // converted to the declared type before it is stored.
            Store(Target{true, true, m_event->GetCellIndex(TextOf(nameNode)), type});
        }
        item = rest;
    }
}
