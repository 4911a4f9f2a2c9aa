#pragma once
#include "platform/net/DatagramSocket.h"

#include <atomic>

// An IPv4 UDP socket. Receive waits on the socket and on a wake-up event of
// its own, so Shutdown ends a blocked Receive on every kernel, without
// closing a descriptor another thread still uses.
namespace pl {

class UdpSocket : public DatagramSocket {
public:
    UdpSocket() = default;
    ~UdpSocket() override;

    // The receive buffer asked for: room for a peer's whole send window.
    static constexpr int kReceiveBufferBytes = 1 << 20;

    bool Open(uint16_t port) override;
    bool IsOpen() const override { return m_fd >= 0; }
    uint16_t LocalPort() const override { return m_port; }
    // The limited broadcast 255.255.255.255 falls back to the loopback
    // broadcast when the machine has no network to broadcast on, so that
    // servers on this machine are still found.
    bool SendTo(const NetAddress& to, const void* data, size_t size) override;
    long Receive(void* buffer, size_t size, NetAddress* from, int timeoutMs = -1) override;
    void Shutdown() override;
    void Close() override;
    const std::string& Error() const override { return m_error; }

    // Receive with the datagram's first headSize bytes going to head and the
    // rest to body (for protocols carried inside UDP). The full length is
    // returned; from gets the sender as IPv4.
    long ReceiveSplit(void* head, size_t headSize, void* body, size_t bodySize, NetAddress* from,
                      int timeoutMs = -1);

private:
    // Waits until the socket is readable: 1, or kClosed / kTimedOut.
    long WaitReadable(int timeoutMs);
    bool Fail(const char* what);

    int m_fd = -1;
    int m_wake = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_shut{false};
    std::string m_error;
};

} // namespace pl
