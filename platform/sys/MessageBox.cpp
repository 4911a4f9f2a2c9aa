#include "platform/sys/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace pl {
namespace {
std::mutex g_mutex;
MessageBoxHandler g_handler = nullptr;
void* g_user = nullptr;
} // namespace

int MessageBoxDefault(unsigned flags)
{
    return (flags & MbButtonMask) == MbYesNo ? IdYes : IdOk;
}

int MessageBox(const char* caption, const char* text, unsigned flags)
{
    MessageBoxHandler handler;
    void* user;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_handler;
        user = g_user;
    }
    // Called outside the lock: a real box runs its own event loop.
    if (handler)
        return handler(caption ? caption : "", text ? text : "", flags, user);
    fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return MessageBoxDefault(flags);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler, void* user, void** previousUser)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxHandler old = g_handler;
    if (previousUser)
        *previousUser = g_user;
    g_handler = handler;
    g_user = user;
    return old;
}

} // namespace pl
