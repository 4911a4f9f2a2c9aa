#pragma once
#include "platform/net/DatagramSocket.h"
#include "voengine/net/NetClock.h"
#include "voengine/net/NetConnection.h"
#include "voengine/net/NetDropLog.h"
#include "voengine/net/NetFastResend.h"
#include "voengine/net/NetInbox.h"
#include "voengine/net/NetServer.h"

#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>

class NetDatagramReader;
struct NetDatagramMessage;

// The server side of the transport over one datagram socket (IpxServer,
// UdpServer). An input thread receives: it answers queries, admits or denies
// joining clients, acknowledges reliable messages and queues what arrives;
// an output thread pings every connection each kNetPingMs; GetMessage,
// PutMessage and Flush run on the game thread.
//
// Locks: connections, then incoming or reliable-out; the input thread holds
// the connections lock while it handles one datagram.
class NetDatagramServer : public NetServer {
public:
    ~NetDatagramServer() override;

    bool GetMessage(NetMessage* message) override;
    bool PutMessage(NetMessage* message, bool reliable) override;
    void Flush() override;
    void SetMaxConnections(int count) override;
    // Joins one machine may make within kNetJoinWindowMs (kNetJoinsPerHost
    // unless set).
    void SetJoinsPerHost(int count) { m_joinsPerHost = count; }
    void Close() override;

    // The bound port or IPX socket number (useful after opening port 0);
    // 0 while closed.
    uint16_t GetPort() const { return m_port; }
    bool IsOpen() const { return m_socket != nullptr; }
    int GetConnectionCount();
    // The time base; only while closed.
    void SetClock(NetClock* clock);

protected:
    explicit NetDatagramServer(const char* name) : m_name(name), m_dropLog(name) {}
    // Binds the socket to port and starts both threads; on failure the
    // transport is closed and false returned.
    bool Open(std::unique_ptr<pl::DatagramSocket> socket, int port);
    // What the input thread does with each datagram it receives.
    void HandleDatagram(const uint8_t* bytes, size_t size, const pl::NetAddress& from);

private:
    void InputThread();
    void OutputThread(int64_t start);

    // Under the connections lock.
    NetConnection* FindByAddress(const pl::NetAddress& address);
    NetConnection* FindById(int32_t id);
    // tokened: the datagram ended with the connection's token.
    void HandleReliable(NetConnection* c, bool tokened, const NetDatagramMessage& m, const pl::NetAddress& from,
                        int64_t now);
    void Admit(const pl::NetAddress& from, int64_t now);
    // Connections of that machine that have not answered their Accepted.
    int HalfOpenFrom(const pl::NetAddress& address);
    // Joins admitted from that machine within the join window (older ones
    // are forgotten here).
    int RecentJoinsFrom(const pl::NetAddress& address, int64_t now);
    // Counts an unreliable message of the connection; true when it floods.
    static bool Floods(NetConnection& c, int64_t now);
    void Remove(NetConnection* c, const char* reason);
    // False when the incoming queue is full.
    bool QueueData(NetConnection& c, const NetDatagramMessage& m);
    void AnswerQuery(const pl::NetAddress& to);
    void FlushConnection(NetConnection& c);
    int32_t NewId();
    uint32_t NewToken();
    // Answers a Challenge it refuses with a Denied that says why.
    void Deny(const pl::NetAddress& to, const char* why);

    void Cleanup();
    void Resend();
    // Under the reliable-out lock: whether a new message to that connection
    // may go on the wire now; SendHeld sends the held ones that may.
    bool InWindow(int32_t connection, uint32_t number) const;
    void SendHeld(const NetConnection& c);
    // A bare control message, ending with the token when one is given.
    void SendControl(const pl::NetAddress& to, uint32_t type, uint32_t number, const uint32_t* token);
    void SendControl(const NetConnection& c, uint32_t type, uint32_t number);
    // Sends (with the connection's token, but for the Accepted that hands
    // it over) and stamps it with the next place in the order of sends.
    void SendReliable(const NetConnection& c, NetPacket& packet);
    // Counts a refused datagram and (when log) says why.
    void Drop(const pl::NetAddress& from, const char* why, bool log = true);

    const char* m_name;
    NetClock* m_clock = &NetClock::System();
    std::unique_ptr<pl::DatagramSocket> m_socket;
    std::atomic<uint16_t> m_port{0};
    std::thread m_input;
    std::thread m_output;
    std::atomic<bool> m_stopInput{false};
    std::atomic<bool> m_stopOutput{false};
    NetWake m_outputWake;
    std::atomic<int> m_maxConnections{256};
    std::atomic<int> m_joinsPerHost{kNetJoinsPerHost};

    std::mutex m_connectionsLock;
    std::list<NetConnection> m_connections; // newest first
    std::unordered_map<int32_t, NetConnection*> m_byId;
    int32_t m_nextId = 1;
    std::mt19937 m_tokens{std::random_device{}()}; // under the connections lock
    struct Join {
        pl::NetAddress from;
        int64_t at;
    };
    std::deque<Join> m_recentJoins; // under the connections lock; oldest first

    std::mutex m_inboxLock;
    NetInbox m_inbox;

    std::mutex m_outLock;
    std::list<NetPacket> m_out;
    NetSendOrder m_sendOrder;

    NetDropLog m_dropLog; // input thread only
};
