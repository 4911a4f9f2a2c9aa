#pragma once

// One-line reports of the framework's own code: into NfMain's console when
// the framework exists, into the platform log otherwise (tools, tests).
// Texts are formatted once and then printed as text, never as a format.
void NfPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same as an error line: red (colour byte 0x01), back to white (0x07)
// before the newline, which it adds.
void NfPrintError(const char* format, ...) __attribute__((format(printf, 1, 2)));
