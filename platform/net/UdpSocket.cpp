/*
 * An IPv4 datagram socket whose blocked reader can be woken from another thread. Open creates the
 * socket together with an eventfd; WaitReadable polls both, and ReceiveSplit reads a datagram once
 * the socket is ready. Shutdown sets a flag and signals the eventfd but leaves both descriptors
 * open, so Close must come after the reading thread has finished.
 */
#include "platform/net/UdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pl {
namespace {

constexpr uint32_t kLoopbackBroadcast = 0x7fffffffu; // 127.255.255.255

sockaddr_in ToSockaddr(uint32_t host, uint16_t port)
{
    sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(host);
    sa.sin_port = htons(port);
    return sa;
}

// Errors that mean the machine has no usable network for the address, as opposed to a fault in the
// send itself.
bool NoRouteError(int error)
{
    return error == ENETUNREACH || error == EHOSTUNREACH || error == ENETDOWN || error == EADDRNOTAVAIL;
}

} // namespace

UdpSocket::~UdpSocket() { Close(); }

bool UdpSocket::Fail(const char* what)
{
    // The text is made before Close, whose system calls may change errno.
    m_error = std::string(what) + ": " + strerror(errno);
    Close();
    return false;
}

bool UdpSocket::Open(uint16_t port)
{
    Close();
    m_error.clear();
    // Cleared only here: after Shutdown, waiting keeps returning kClosed until the socket is
    // opened anew.
    m_shut = false;
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (m_fd < 0)
        return Fail("socket");
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0)
        return Fail("eventfd");
    const int on = 1;
    if (setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
        return Fail("broadcast");
    // A peer's whole send window arrives at once; the system's default
    // buffer holds less than that and drops the rest of the burst. Best
    // effort: the system caps the size at its own limit.
    const int receiveBuffer = kReceiveBufferBytes;
    setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in sa = ToSockaddr(INADDR_ANY, port);
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        return Fail("bind");
    // Asks for the bound port, since port 0 lets the system choose one.
    socklen_t len = sizeof sa;
    if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return Fail("getsockname");
    m_port = ntohs(sa.sin_port);
    return true;
}

bool UdpSocket::SendTo(const NetAddress& to, const void* data, size_t size)
{
    if (m_fd < 0 || to.family != NetAddress::Family::Ipv4)
        return false;
    sockaddr_in sa = ToSockaddr(to.host, to.port);
    ssize_t n = sendto(m_fd, data, size, 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    if (n < 0 && to.host == INADDR_BROADCAST && NoRouteError(errno)) {
        sa = ToSockaddr(kLoopbackBroadcast, to.port);
        n = sendto(m_fd, data, size, 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    }
    return n == static_cast<ssize_t>(size);
}

long UdpSocket::WaitReadable(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        if (m_shut)
            return kClosed;
        // Worked out anew each round, so a signal that interrupts poll does not lengthen the wait.
        int wait = -1;
        if (timeoutMs >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake, POLLIN, 0}};
        const int r = poll(fds, 2, wait);
        // Tested again before the poll result, so a shutdown during the wait wins over a datagram
        // that is also ready.
        if (m_shut)
            return kClosed;
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return kClosed;
        }
        if (r == 0)
            return kTimedOut;
        // Error states count as readable too: the recvmsg that follows then reports the error
        // instead of this loop spinning on it.
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL))
            return 1;
    }
}

long UdpSocket::ReceiveSplit(void* head, size_t headSize, void* body, size_t bodySize, NetAddress* from,
                             int timeoutMs)
{
    if (m_fd < 0)
        return kClosed;
    for (;;) {
        const long ready = WaitReadable(timeoutMs);
        if (ready != 1)
            return ready;
        sockaddr_in sa;
        memset(&sa, 0, sizeof sa);
        // The datagram fills head first and the rest goes to body: with an 8-byte head, a 20-byte
        // datagram leaves 12 bytes in body.
        iovec parts[2] = {{head, headSize}, {body, bodySize}};
        msghdr msg;
        memset(&msg, 0, sizeof msg);
        msg.msg_name = &sa;
        msg.msg_namelen = sizeof sa;
        msg.msg_iov = parts;
        msg.msg_iovlen = body ? 2 : 1;
        // MSG_TRUNC returns the datagram's full length even when the buffers cut it. MSG_DONTWAIT
        // keeps the call from blocking, out of reach of the eventfd, if the datagram is gone by
        // now.
        const ssize_t n = recvmsg(m_fd, &msg, MSG_TRUNC | MSG_DONTWAIT);
        if (n < 0) {
            // Another reader took it, or a signal came: wait again.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return kClosed;
        }
        if (from)
            *from = NetAddress::Ipv4(ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port));
        return static_cast<long>(n);
    }
}

long UdpSocket::Receive(void* buffer, size_t size, NetAddress* from, int timeoutMs)
{
    return ReceiveSplit(buffer, size, nullptr, 0, from, timeoutMs);
}

void UdpSocket::Shutdown()
{
    if (m_fd < 0)
        return;
    // The flag is set before the wake-up, so the woken reader finds it. The eventfd is never read
    // back and stays signalled.
    m_shut = true;
    shutdown(m_fd, SHUT_RDWR);
    const uint64_t one = 1;
    ssize_t ignored = write(m_wake, &one, sizeof one);
    (void)ignored;
}

// Harmless when already closed, which Open, Fail and the destructor rely on. The error text is
// kept, so Error still explains a failed Open.
void UdpSocket::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_wake >= 0)
        ::close(m_wake);
    m_fd = -1;
    m_wake = -1;
    m_port = 0;
}

} // namespace pl
