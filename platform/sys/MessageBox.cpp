/*
 * Passes a message box to the installed handler, or prints it to stderr and returns the default
 * answer. The handler and its user pointer are read and changed together under one mutex, so a
 * call gets a matching pair.
 */
#include "platform/sys/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace pl {
namespace {
std::mutex g_handlerMutex;
MessageBoxHandler g_handler = nullptr;
void* g_handlerUser = nullptr;
} // namespace

int MessageBoxDefault(unsigned flags)
{
    // Masks off the icon bits: MbYesNo | MbIconQuestion is 0x24, which leaves 0x4 and gives IdYes.
    return (flags & MbButtonMask) == MbYesNo ? IdYes : IdOk;
}

int MessageBox(const char* caption, const char* text, unsigned flags)
{
    MessageBoxHandler handler;
    void* user;
    {
        std::lock_guard<std::mutex> lock(g_handlerMutex);
        handler = g_handler;
        user = g_handlerUser;
    }
    // Called outside the lock: a real box runs its own event loop.
    if (handler)
        return handler(caption ? caption : "", text ? text : "", flags, user);
    fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return MessageBoxDefault(flags);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler, void* user, void** previousUser)
{
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    MessageBoxHandler old = g_handler;
    if (previousUser)
        *previousUser = g_handlerUser;
    g_handler = handler;
    g_handlerUser = user;
    return old;
}

} // namespace pl
