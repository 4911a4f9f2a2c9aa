/*
 * Turns a binding's text into runnable steps: each piece from binding::Parts becomes either a
 * whole console line or a signed state word, with its command looked up in advance where possible.
 */
#include "app/input/Binding.h"

#include "app/input/BindingText.h"

namespace {

// Letters, digits and "_": the characters of the game's command words,
// none of which the console's line reader treats specially.
bool IsBareWord(const std::string& word)
{
    if (word.empty())
        return false;
    for (const char c : word) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return true;
}

} // namespace

Binding Binding::Make(const char* text, CommandOf commandOf)
{
    Binding binding;
    binding.text = text ? text : "";
    for (std::string& part : binding::Parts(text)) {
        Step step;
        // Parts yields no empty piece, so the first character is there to read.
        if (part[0] == '+' || part[0] == '-') {
            step.kind = Step::KIND::State;
            step.press = part[0] == '+' ? 1 : -1;
            step.text = part.substr(1);
            // "+fire" is looked up as "fire" with press 1; "+fire 2" contains a blank, so its
            // command stays 0.
            if (commandOf && IsBareWord(step.text))
                step.command = commandOf(step.text.c_str());
        } else {
            step.text = std::move(part);
        }
        binding.steps.push_back(std::move(step));
    }
    return binding;
}
