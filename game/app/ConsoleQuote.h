#pragma once
#include <string>

// A text as one quoted console argument, read back exactly as given: a
// name from a file or a peer never becomes a second argument or command.
std::string ConsoleQuote(const char* text);
