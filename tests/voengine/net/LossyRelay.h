#pragma once
#include "platform/net/DatagramSocket.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// A forwarder between one client and one server on this machine that loses,
// repeats and reorders datagrams, by the throw of seeded dice, and may delay
// them all as a long line does. The client
// talks to Port(); the relay talks to the server from a socket of its own,
// so to the server it is the client.
class LossyRelay {
public:
    struct Odds {
        double drop = 0.0;      // a datagram is lost
        double duplicate = 0.0; // it arrives twice
        double reorder = 0.0;   // it is held back until the next one has gone
        int delayMs = 0;        // every datagram, held back or not, goes this much later
    };

    // front faces the client, back the server; both are opened here, the
    // front on frontPort (0: any free one).
    LossyRelay(std::unique_ptr<pl::DatagramSocket> front, std::unique_ptr<pl::DatagramSocket> back,
               const pl::NetAddress& server, uint32_t seed, uint16_t frontPort = 0);
    ~LossyRelay();
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    // The odds from now on (clean at first).
    void SetOdds(const Odds& odds);
    // Where the client sends: the front's port or IPX socket number.
    uint16_t Port() const { return m_front->LocalPort(); }
    // Both sockets opened; else why the first that failed did not.
    bool IsOpen() const { return m_front->IsOpen() && m_back->IsOpen(); }
    std::string Error() const { return m_front->IsOpen() ? m_back->Error() : m_front->Error(); }

    uint32_t Forwarded() const { return m_forwarded; }
    uint32_t Dropped() const { return m_dropped; }
    uint32_t Duplicated() const { return m_duplicated; }
    uint32_t Reordered() const { return m_reordered; }

private:
    void Run(bool towardServer, uint32_t seed);

    std::unique_ptr<pl::DatagramSocket> m_front;
    std::unique_ptr<pl::DatagramSocket> m_back;
    const pl::NetAddress m_server;
    std::mutex m_lock;
    Odds m_odds;                 // guarded by m_lock
    pl::NetAddress m_client;     // guarded by m_lock; learnt from its first datagram
    bool m_knowClient = false;   // guarded by m_lock
    std::atomic<uint32_t> m_forwarded{0}, m_dropped{0}, m_duplicated{0}, m_reordered{0};
    std::thread m_up;
    std::thread m_down;
};
