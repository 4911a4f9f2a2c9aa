#pragma once
#include "platform/net/DatagramSocket.h"
#include "voengine/net/NetClient.h"
#include "voengine/net/NetClock.h"
#include "voengine/net/NetDropLog.h"
#include "voengine/net/NetFastResend.h"
#include "voengine/net/NetResendTimer.h"
#include "voengine/net/NetHostNames.h"
#include "voengine/net/NetInbox.h"
#include "voengine/net/NetPackBuffer.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The client side of the transport over one datagram socket (IpxClient,
// UdpClient). A receive thread acknowledges the server's reliable messages,
// answers its pings and queues what arrives, and queues every server
// description that answers a discovery query, with the address it came
// from (never looked up: the thread must not wait on a name service); GetMessage, PutMessage, Flush,
// Connect and EnumServers run on the game thread.
//
// Locks: incoming (which also guards the connection state), then
// reliable-out.
class NetDatagramClient : public NetClient {
public:
    ~NetDatagramClient() override;

    bool GetMessage(NetMessage* message) override;
    bool PutMessage(NetMessage* message, bool reliable) override;
    void Flush() override;
    // Starts the socket and the receive thread when they do not run yet,
    // and leaves any server.
    bool Open() override;
    void Close() override;

    // Leaves any previous server and joins the one at address (the
    // family's address text) and port; blocks until it accepts or the wait
    // for it ends.
    virtual bool Connect(const char* address, int port) = 0;
    // Sends a discovery query to port: a broadcast, or (UDP) to host. The
    // replies arrive as NETMSG_QUERYREPLY messages whose NetServerInfo
    // carries the address they came from.
    virtual bool EnumServers(int port, const char* host) = 0;

    // Tells the server and forgets it; what arrived stays queued.
    void Disconnect();
    // Records now as the time the server was last heard (sends nothing).
    void Ping();
    // Milliseconds since the server was last heard.
    int64_t GetLag();

    bool IsConnected() const { return m_connected; }
    // Why the last join was refused, as the server said (a Denied) or as
    // this side found (a server of an older protocol); empty when nothing
    // answered. Game thread only.
    const std::string& GetRefusal() const { return m_refusal; }
    static constexpr size_t kMaxRefusal = 160;
    // Socket and receive thread running.
    bool IsOpen() const { return m_socket != nullptr; }
    // The local port or IPX socket number; 0 while closed.
    uint16_t GetLocalPort() const { return m_socket ? m_socket->LocalPort() : 0; }
    // The time base and the name service; only while closed.
    void SetClock(NetClock* clock);
    void SetHostNames(NetHostNames* names);

protected:
    NetDatagramClient(const char* name, int64_t connectWaitMs);
    // A new, unopened socket of the family.
    virtual std::unique_ptr<pl::DatagramSocket> CreateSocket() = 0;

    bool Start();
    // Joining once the server's address is known: BeginSession sends the
    // Challenge and returns when, AwaitAccepted waits from then on for the
    // answer.
    bool Join(const pl::NetAddress& server);
    int64_t BeginSession(const pl::NetAddress& server);
    bool AwaitAccepted(int64_t start);
    bool SendQuery(const pl::NetAddress& to);
    NetHostNames& HostNames() { return *m_names; }
    // What the receive thread does with each datagram.
    void HandleDatagram(const uint8_t* bytes, size_t size, const pl::NetAddress& from);

private:
    void ReceiveThread();
    void DisconnectLocked();
    void CheckTimeout();
    void KeepAlive();
    void Resend();
    // Under the reliable-out lock: sends the held messages the send window
    // now lets go.
    void SendHeld();
    int64_t NextResend();
    void SenderText(const pl::NetAddress& from, char out[32]);
    // Appends the session's token once it is known (the datagram has room
    // for it); the size to send.
    size_t WithToken(uint8_t* datagram, size_t size) const;
    void SendControl(const pl::NetAddress& to, uint32_t type, uint32_t number);
    // Tells the server this client leaves (kNetShutdownCopies times).
    void SendShutdown();
    // Sends and stamps it with the next place in the order of sends.
    void SendReliable(NetPacket& packet);
    void Drop(const pl::NetAddress& from, const char* why, bool log = true);

    const char* m_name;
    const int64_t m_connectWaitMs;
    NetClock* m_clock = &NetClock::System();
    NetHostNames* m_names = &NetHostNames::System();
    std::unique_ptr<pl::DatagramSocket> m_socket;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    std::mutex m_inLock;
    NetInbox m_inbox;
    NetReceiveOrder m_order{1};
    std::atomic<bool> m_connected{false}; // changed under m_inLock
    pl::NetAddress m_server;              // written by the game thread under m_inLock
    NetWake m_arrival;                    // raised when something is queued
    std::atomic<bool> m_hasToken{false};  // the Accepted came; changed under m_inLock
    std::atomic<uint32_t> m_token{0};     // the session's token; set before m_hasToken

    std::mutex m_outLock;
    std::list<NetPacket> m_out;
    NetSendOrder m_sendOrder;
    NetResendTimer m_resend; // under m_outLock; measured anew for each server

    std::atomic<int64_t> m_heard{0};
    // Game thread only.
    uint32_t m_nextOut = 0;
    int64_t m_keptAlive = 0; // when the last keep-alive ping went
    NetPackBuffer m_pack;
    std::string m_refusal;
    NetDropLog m_dropLog; // receive thread only
};
