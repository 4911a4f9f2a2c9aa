/*
 * Runs the server side of a connection protocol over one datagram socket: it admits peers that
 * send a Challenge, knows each by address, id and token, and hands their messages to the game. An
 * input thread passes datagrams through HandleDatagram into m_inbox, while an output thread pings
 * the connections. Timeouts and timed resends happen inside GetMessage and PutMessage, so the game
 * has to keep calling them. Reliable messages stay in m_out until a Verified with their number
 * arrives. The threads share this state under m_connectionsLock, m_inboxLock and m_outLock, taken
 * in that order.
 */
#include "voengine/net/NetDatagramServer.h"

#include "platform/sys/Log.h"
#include "voengine/net/NetAddressText.h"
#include "voengine/net/NetDatagram.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

using Lock = std::lock_guard<std::mutex>;

namespace {

// What a server takes from the wire: everything but the replies only a
// server sends (local types never pass the reader).
bool ServerTakes(uint32_t type)
{
    return type != NETMSG_ACCEPTED && type != NETMSG_DENIED && type != NETMSG_QUERYREPLY;
}

// The number of the Accepted, a connection's first reliable message.
constexpr uint32_t kAcceptedNumber = 1;

// Leftovers of a connection that is already gone; not worth a log line.
bool Harmless(uint32_t type) { return type == NETMSG_SHUTDOWN || type == NETMSG_VERIFIED || type == NETMSG_PONG; }

} // namespace

// Close joins both threads; a std::thread destroyed while still joinable would end the program.
NetDatagramServer::~NetDatagramServer() { Close(); }

void NetDatagramServer::SetClock(NetClock* clock)
{
    // Both threads read m_clock without a lock, so it may not change while they run. Null selects
    // the system clock.
    assert(!m_socket && "the clock changes only while closed");
    m_clock = clock ? clock : &NetClock::System();
}

void NetDatagramServer::SetMaxConnections(int count) { m_maxConnections = count; }

int NetDatagramServer::GetConnectionCount()
{
    // Takes the lock itself, so code that already holds m_connectionsLock must not call this. The
    // count includes peers that have not yet acknowledged their Accepted.
    Lock lock(m_connectionsLock);
    return static_cast<int>(m_connections.size());
}

bool NetDatagramServer::Open(std::unique_ptr<pl::DatagramSocket> socket, int port)
{
    // Opening again starts from nothing: connections and queues of an earlier run are dropped
    // first.
    Close();
    if (port < 0 || port > 0xffff) {
        pl::Log("%s: port %d is out of range", m_name, port);
        return false;
    }
    if (!socket->Open(static_cast<uint16_t>(port))) {
        pl::Log("%s: cannot open port %d (%s)", m_name, port, socket->Error().c_str());
        Close();
        return false;
    }
    // The socket is stored only once it is open, so a non-null m_socket means an open one. This
    // and the flags below must be set before the threads start, since both use them at once.
    m_socket = std::move(socket);
    m_port = m_socket->LocalPort();
    m_stopInput = false;
    m_stopOutput = false;
    {
        Lock lock(m_outputWake.mutex);
        // Stopping an earlier output thread raised this wake; left raised, it could cut short the
        // new thread's first wait.
        m_outputWake.raised = false;
    }
    // m_dropLog has no lock of its own, so it is reset before the input thread that writes to it
    // exists.
    m_dropLog.Reset();
    m_input = std::thread(&NetDatagramServer::InputThread, this);
    m_output = std::thread(&NetDatagramServer::OutputThread, this, m_clock->Now());
    return true;
}

void NetDatagramServer::Close()
{
    if (m_socket) {
        Lock lock(m_connectionsLock);
        // Shutdown is not acknowledged or resent, so several copies go out to make up for lost
        // ones. They must be sent while the connections and the socket still exist.
        for (NetConnection& c : m_connections)
            for (int i = 0; i < kNetShutdownCopies; ++i)
                SendControl(c, NETMSG_SHUTDOWN, 0);
    }
    if (m_output.joinable()) {
        m_stopOutput = true;
        // The thread may be waiting until the next ping is due; the wake lets it see the stop flag
        // at once instead of delaying the join.
        m_outputWake.Raise();
        m_output.join();
    }
    if (m_input.joinable()) {
        // The flag is set before the socket is shut down, so that a Receive that returns because
        // of it ends the loop quietly and is not logged as a failure.
        m_stopInput = true;
        m_socket->Shutdown();
        m_input.join();
    }
    {
        Lock connections(m_connectionsLock);
        Lock inbox(m_inboxLock);
        Lock out(m_outLock);
        m_connections.clear();
        m_recentJoins.clear();
        m_byId.clear();
        m_inbox.Clear();
        m_out.clear();
    }
    if (m_socket) {
        // Both threads use m_socket without a lock, so it is closed and released only after they
        // were joined.
        m_socket->Close();
        m_socket.reset();
    }
    m_port = 0;
}

// ---- threads ----

void NetDatagramServer::InputThread()
{
    uint8_t buffer[kNetWireSize];
    while (!m_stopInput) {
        pl::NetAddress from;
        const long n = m_socket->Receive(buffer, sizeof buffer, &from);
        if (m_stopInput)
            break;
        if (n < 0) {
            pl::Log("%s: receiving failed; nothing more arrives until the server is opened again", m_name);
            break;
        }
        // A datagram longer than the buffer arrives cut: refused whole.
        if (static_cast<size_t>(n) > sizeof buffer) {
            Drop(from, "longer than a datagram and its token");
            continue;
        }
        HandleDatagram(buffer, static_cast<size_t>(n), from);
    }
}

void NetDatagramServer::OutputThread(int64_t start)
{
    // Pings are due every kNetPingMs from the opening on, not from when the
    // thread got going.
    int64_t due = start + kNetPingMs;
    while (!m_stopOutput) {
        const int64_t now = m_clock->Now();
        if (now >= due) {
            Lock lock(m_connectionsLock);
            for (NetConnection& c : m_connections)
                SendControl(c, NETMSG_PING, 0);
            // Counted from this ping and not from the old due time: after a long stall one ping
            // goes out, not a burst to catch up.
            due = now + kNetPingMs;
        }
        m_clock->Wait(m_outputWake, due);
    }
}

// ---- receiving ----

void NetDatagramServer::HandleDatagram(const uint8_t* bytes, size_t size, const pl::NetAddress& from)
{
    // Held for the whole datagram, so the game thread cannot time out and erase c while its
    // messages are handled. HandleReliable, Admit, Remove, NewId and the Find methods count on the
    // caller holding it.
    Lock lock(m_connectionsLock);
    NetConnection* c = FindByAddress(from);
    // The token comes off the end before the reader sees the datagram: a last message with length
    // 0 reads as the rest of the datagram and would swallow it.
    const bool tokened = c && netdatagram::TakeToken(bytes, &size, c->token);
    NetDatagramReader reader;
    if (!reader.Read(bytes, size))
        return Drop(from, reader.Error());
    for (int i = 0; i < reader.Count(); ++i)
        if (!ServerTakes(reader[i].type))
            return Drop(from, "a message only servers send");
    // A peer's Challenge (its first reliable message, number 0) goes again
    // until it hears the Accepted with its token, and it may look for games
    // from the same socket; anything else from its address without the
    // token is not its.
    if (c && !tokened) {
        // Only the first message is checked here, whereas a look for games must consist of queries
        // throughout.
        const bool challenge = reader[0].type == NETMSG_CHALLENGE && reader[0].number == 0;
        bool queries = true;
        for (int i = 0; i < reader.Count(); ++i)
            queries = queries && reader[i].type == NETMSG_QUERY;
        // Before the Accepted reached the peer its pings go without the
        // token: not worth a line.
        if (!challenge && !queries)
            return Drop(from, "without the session token of the connection from that address", c->established);
        // From here on a datagram of queries is handled as if from a stranger: it gets its answer
        // but does not touch the connection.
        if (queries)
            c = nullptr;
    }

    const int64_t now = m_clock->Now();
    // Without the token nothing proves that the peer itself was heard, so a repeated Challenge or
    // a query does not put off the timeout.
    if (c && tokened)
        c->heard = now;
    if (reader[0].reliable)
        return HandleReliable(c, tokened, reader[0], from, now);

    // An unknown sender may only ask for the description or to join; what
    // a connection that is already gone leaves behind is ignored quietly.
    const bool known = c != nullptr;
    // Trouble is noted in flags and reported after the loop, so a datagram with several bad
    // messages is counted and logged once. Since known is fixed before the loop, messages behind a
    // Shutdown in the same datagram are skipped silently instead of being reported as from an
    // unknown sender.
    bool refused = false;
    bool full = false;
    for (int i = 0; i < reader.Count(); ++i) {
        const NetDatagramMessage& m = reader[i];
        if (!known && m.type != NETMSG_QUERY && !Harmless(m.type))
            refused = true;
        switch (m.type) {
        case NETMSG_PONG:
            break; // hearing it was all
        case NETMSG_SHUTDOWN:
            if (c) {
                Remove(c, "Shutdown");
                c = nullptr;
            }
            break;
        case NETMSG_VERIFIED:
            if (c) {
                if (m.number == kAcceptedNumber)
                    c->established = true;
                Lock out(m_outLock);
                for (auto it = m_out.begin(); it != m_out.end(); ++it) {
                    if (it->connection != c->id || it->number != m.number)
                        continue;
                    // Measured only for a message sent once. After a resend the acknowledgement
                    // could belong to either copy, and the time since the last one could come out
                    // far too short.
                    if (it->sends == 1)
                        c->resend.Measure(now - it->sent);
                    // Must run before the erase, as it is given the acknowledged packet. The
                    // callback sends again, ahead of their timers, the messages it selects.
                    NetCountPassedAcks(m_out, *it, [&](NetPacket& p) { SendReliable(*c, p); });
                    m_out.erase(it);
                    break;
                }
                // The erased message may have been the oldest one, which moves the window on. If 5
                // was the oldest and the window were 4, message 9 was held; once 5 is gone and 6
                // is the oldest, 9 - 6 = 3 lets it go.
                SendHeld(*c);
            }
            break;
        case NETMSG_PING:
            if (c)
                SendControl(*c, NETMSG_PONG, 0);
            break;
        case NETMSG_QUERY:
            AnswerQuery(from);
            break;
        default:
            // Only messages that reach this default case count towards a flood; pings, pongs,
            // queries and acknowledgements do not. Remove destroys the connection, so c must not
            // be used afterwards, and the rest of the datagram is abandoned.
            if (c && Floods(*c, now)) {
                Remove(c, "Flood");
                char why[96];
                std::snprintf(why, sizeof why, "more than %u messages within %d ms: a flood, the connection is dropped",
                              unsigned(kNetFloodMessages), int(kNetFloodWindowMs));
                return Drop(from, why);
            }
            if (c && !QueueData(*c, m))
                full = true;
            break;
        }
    }
    if (refused)
        Drop(from, "not a query or challenge, from an unknown sender");
    else if (full)
        Drop(from, "the incoming queue is full");
}

void NetDatagramServer::HandleReliable(NetConnection* c, bool tokened, const NetDatagramMessage& m,
                                       const pl::NetAddress& from, int64_t now)
{
    if (!c) {
        if (m.type != NETMSG_CHALLENGE)
            return Drop(from, "not a query or challenge, from an unknown sender");
        // The length is tested first because a Challenge may carry no payload at all, and then
        // there are no four bytes to read.
        if (m.length < sizeof(uint32_t) || netdatagram::Get32(m.payload) != kNetProtocolVersion) {
            char why[96];
            std::snprintf(why, sizeof why, "another protocol version (this game speaks version %u)",
                          unsigned(kNetProtocolVersion));
            Deny(from, why);
            return Drop(from, m.length ? "a Challenge of another protocol version (denied)"
                                       : "a Challenge of an older peer, without a protocol version (denied)");
        }
        // Acknowledged without a token, since the peer has none yet. This confirms only that the
        // Challenge arrived; Admit may still deny the join.
        SendControl(from, NETMSG_VERIFIED, m.number, nullptr);
        return Admit(from, now);
    }
    // The answer to a Challenge sent before the peer knew its token goes
    // without it: the peer could not read it otherwise.
    const uint32_t* token = tokened ? &c->token : nullptr;
    switch (c->order.Classify(m.number)) {
    case NetReceiveOrder::Verdict::Beyond:
        // Not acknowledged: the sender brings it again once the gap closed.
        return Drop(from, "too far ahead", false);
    case NetReceiveOrder::Verdict::Duplicate:
        // When the order says not yet, the acknowledgement is put off, and GetMessage sends it
        // once TakeDue reports the number.
        if (c->order.AcknowledgesNow(m.number))
            SendControl(from, NETMSG_VERIFIED, m.number, token);
        return;
    case NetReceiveOrder::Verdict::Accept:
        if (c->order.AcknowledgesNow(m.number))
            SendControl(from, NETMSG_VERIFIED, m.number, token);
        break;
    }
    // Its own messages come only once it was accepted, even when the
    // acknowledgement of the Accepted was lost.
    if (m.number >= 1)
        c->established = true;
    // A challenge from a known peer is only acknowledged; its number still
    // has to be passed in order (type 0 does that).
    NetPacket packet(m.type == NETMSG_CHALLENGE ? 0 : m.type, m.number, true, c->id);
    if (packet.type != 0)
        packet.SetPayload(m.payload, m.length);
    c->order.Hold(m.number);
    Lock inbox(m_inboxLock);
    m_inbox.Push(std::move(packet));
}

// Counts the connections from the same host that have not yet shown that they got the Accepted.
// The caller holds m_connectionsLock.
int NetDatagramServer::HalfOpenFrom(const pl::NetAddress& address)
{
    int n = 0;
    for (const NetConnection& c : m_connections)
        n += !c.established && c.address.SameHost(address);
    return n;
}

void NetDatagramServer::Admit(const pl::NetAddress& from, int64_t now)
{
    if (static_cast<int>(m_connections.size()) >= m_maxConnections) {
        Deny(from, "the game is full");
        return Drop(from, "a Challenge while the server is full (denied)");
    }
    if (HalfOpenFrom(from) >= kNetHalfOpenPerHost) {
        Deny(from, "too many joins from one machine are under way");
        return Drop(from, "a Challenge from a machine with too many joins under way (denied)");
    }
    if (RecentJoinsFrom(from, now) >= m_joinsPerHost) {
        Deny(from, "too many joins from one machine within a few seconds");
        return Drop(from, "a Challenge from a machine that joined too often of late (denied)");
    }
    // Recorded only after the three checks passed, so a refused join does not count against the
    // machine and prolong its wait.
    m_recentJoins.push_back({from, now});
    m_connections.emplace_front();
    NetConnection& c = m_connections.front();
    // NewId locks the inbox and then the out queue itself, so neither lock may be held here.
    c.id = NewId();
    c.address = from;
    c.token = NewToken();
    c.nextOut = 1;
    c.order.Reset(0);
    c.heard = now;
    // m_byId keeps a plain pointer into m_connections: a connection must stay at the same place in
    // memory until Remove erases both entries.
    m_byId[c.id] = &c;

    // The Connect notice takes number 0, so the client's first message
    // (number 1) follows it in order. An IPX address text counts its
    // terminator.
    const std::string text = NetAddressText(from);
    NetPacket connect(NETMSG_CONNECT, 0, true, c.id);
    const bool ipx = from.family == pl::NetAddress::Family::Ipx;
    // A text of 20 characters is thus passed on as 20 bytes, or as 21 for IPX.
    connect.SetPayload(text.c_str(), static_cast<uint32_t>(text.size() + (ipx ? 1 : 0)));
    c.order.Hold(0);
    {
        Lock inbox(m_inboxLock);
        m_inbox.Push(std::move(connect));
    }
    assert(c.nextOut == kAcceptedNumber);
    NetPacket accepted(NETMSG_ACCEPTED, c.nextOut++, true, c.id);
    uint8_t token[kNetTokenSize];
    netdatagram::Put32(token, c.token);
    accepted.SetPayload(token, kNetTokenSize);
    accepted.sent = now;
    SendReliable(c, accepted);
    Lock out(m_outLock);
    // Kept in the queue like other reliable messages, so Resend repeats it until the peer
    // acknowledges number 1.
    m_out.push_back(std::move(accepted));
}

int NetDatagramServer::RecentJoinsFrom(const pl::NetAddress& address, int64_t now)
{
    // Joins are appended as they happen, so the oldest is in front and the loop can stop at the
    // first one still inside the window. With a window of 5000 ms, a join at 1000 still counts at
    // 5999 and is gone at 6000.
    while (!m_recentJoins.empty() && now - m_recentJoins.front().at >= kNetJoinWindowMs)
        m_recentJoins.pop_front();
    int n = 0;
    for (const Join& join : m_recentJoins)
        n += join.from.SameHost(address);
    return n;
}

bool NetDatagramServer::Floods(NetConnection& c, int64_t now)
{
    // The window starts with the first message after the previous one ran out, and that message
    // counts as 1. With a limit of 100, the 100th message in a window passes and the 101st is a
    // flood.
    if (now - c.floodStart >= kNetFloodWindowMs) {
        c.floodStart = now;
        c.floodCount = 0;
    }
    return ++c.floodCount > kNetFloodMessages;
}

void NetDatagramServer::Remove(NetConnection* c, const char* reason)
{
    {
        Lock inbox(m_inboxLock);
        // Release needs the connection's receive order, so it runs while c still exists. The
        // Disconnect notice is pushed after it and ignores kNetInboxLimit, so the game learns of
        // the loss even when the queue is full.
        m_inbox.Release(c->id, c->order);
        NetPacket notice(NETMSG_DISCONNECT, 0, false, c->id);
        notice.SetPayload(reason, static_cast<uint32_t>(strlen(reason)));
        m_inbox.Push(std::move(notice));
    }
    // Erased first because c->id is gone once the list entry is. Messages still in m_out are left
    // there; Resend discards them when it no longer finds the id.
    m_byId.erase(c->id);
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (&*it == c) {
            m_connections.erase(it);
            break;
        }
    }
}

bool NetDatagramServer::QueueData(NetConnection& c, const NetDatagramMessage& m)
{
    Lock inbox(m_inboxLock);
    // The limit applies to this unreliable data only. On false the message is lost, and the caller
    // logs it.
    if (m_inbox.Size() >= kNetInboxLimit)
        return false;
    NetPacket packet(m.type, 0, false, c.id);
    packet.SetPayload(m.payload, m.length);
    m_inbox.Push(std::move(packet));
    return true;
}

void NetDatagramServer::AnswerQuery(const pl::NetAddress& to)
{
    NetServerInfo info;
    // Runs with m_connectionsLock held, so an implementation of GetServerInfo must not call
    // GetConnectionCount or anything else that takes this lock: the thread would wait for itself.
    GetServerInfo(&info);
    uint8_t reply[kNetHeaderSize + NetServerInfo::kSize];
    netdatagram::PutHeader(reply, NETMSG_QUERYREPLY, 0, false);
    info.Write(reply + kNetHeaderSize);
    m_socket->SendTo(to, reply, sizeof reply);
}

NetConnection* NetDatagramServer::FindByAddress(const pl::NetAddress& address)
{
    // At most one connection matches, because Admit is reached only when this search found none
    // for the address.
    for (NetConnection& c : m_connections)
        if (c.address == address)
            return &c;
    return nullptr;
}

NetConnection* NetDatagramServer::FindById(int32_t id)
{
    auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second;
}

uint32_t NetDatagramServer::NewToken()
{
    // Never 0, so that a token is never the bytes a datagram happens to
    // end with when it holds nothing.
    uint32_t token = 0;
    while (token == 0)
        token = m_tokens();
    return token;
}

void NetDatagramServer::Deny(const pl::NetAddress& to, const char* why)
{
    uint8_t datagram[kNetBufferSize];
    netdatagram::PutHeader(datagram, NETMSG_DENIED, 0, false);
    // The reason goes as bare text without a terminator, cut to the largest payload. A Denied is
    // not queued for resending.
    const size_t n = std::min(std::strlen(why), size_t(kNetMaxPayload));
    std::memcpy(datagram + kNetHeaderSize, why, n);
    m_socket->SendTo(to, datagram, kNetHeaderSize + n);
}

int32_t NetDatagramServer::NewId()
{
    // Ids count up; after a wrap one is skipped while anything of an old
    // connection with it may still wait in a queue.
    for (;;) {
        const int32_t id = m_nextId;
        // After 2147483647 the count goes on with 1, which avoids a signed overflow and keeps ids
        // positive.
        m_nextId = m_nextId == INT_MAX ? 1 : m_nextId + 1;
        if (id <= 0 || m_byId.count(id))
            continue;
        {
            Lock inbox(m_inboxLock);
            if (m_inbox.Holds(id))
                continue;
        }
        Lock out(m_outLock);
        bool waiting = false;
        // Resend finds the receiver by id alone, so a leftover message of an old connection would
        // otherwise go to the new peer with the same id.
        for (const NetPacket& p : m_out)
            waiting = waiting || p.connection == id;
        if (!waiting)
            return id;
    }
}

void NetDatagramServer::Drop(const pl::NetAddress& from, const char* why, bool log)
{
    // Counted even when log is false; only the log line is left out.
    m_datagramsDropped += 1;
    if (log)
        m_dropLog.Note(from, why, m_clock->Now());
}

// ---- game thread ----

void NetDatagramServer::Cleanup()
{
    const int64_t now = m_clock->Now();
    Lock lock(m_connectionsLock);
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        NetConnection* c = &*it;
        // Stepped on before the check, because Remove erases the element and would invalidate an
        // iterator still pointing at it.
        ++it;
        if (now - c->heard > kNetTimeoutMs)
            Remove(c, "Timeout");
    }
}

bool NetDatagramServer::InWindow(int32_t connection, uint32_t number) const
{
    // The queue keeps each connection's messages in the order of their
    // numbers: its first one is the oldest not acknowledged.
    for (const NetPacket& p : m_out)
        if (p.connection == connection)
            return number - p.number < kNetSendWindow;
    return true;
}

void NetDatagramServer::SendHeld(const NetConnection& c)
{
    uint32_t oldest = 0;
    bool any = false;
    for (NetPacket& p : m_out) {
        if (p.connection != c.id)
            continue;
        if (!any) {
            oldest = p.number;
            any = true;
        }
        // Later messages of this connection have higher numbers, so none of them can fit either.
        // The caller holds m_outLock.
        if (p.number - oldest >= kNetSendWindow)
            break;
        if (p.held) {
            p.held = false;
            SendReliable(c, p);
        }
    }
}

void NetDatagramServer::Resend()
{
    const int64_t now = m_clock->Now();
    Lock connections(m_connectionsLock);
    Lock out(m_outLock);
    for (auto it = m_out.begin(); it != m_out.end();) {
        NetConnection* c = FindById(it->connection);
        // This is where the messages of a removed connection leave the queue.
        if (!c) {
            it = m_out.erase(it);
            continue;
        }
        // Held messages have not been sent yet and wait for the window, not for a timer.
        // SendReliable renews the send time, so the interval starts afresh after each resend;
        // timeouts counts only the resends made here and stops at 255 instead of wrapping to 0.
        if (!it->held && now - it->sent > c->resend.Interval(it->timeouts)) {
            if (it->timeouts < UINT8_MAX)
                ++it->timeouts;
            SendReliable(*c, *it);
        }
        ++it;
    }
}

bool NetDatagramServer::GetMessage(NetMessage* message)
{
    // Runs before the inbox is read, so the Disconnect notice of a peer that just timed out can
    // already be taken by this call. Both calls lock for themselves and must stay outside the
    // locks below.
    Cleanup();
    Resend();
    NetPacket packet;
    {
        Lock connections(m_connectionsLock);
        Lock inbox(m_inboxLock);
        auto orderOf = [this](int32_t id) -> NetReceiveOrder* {
            NetConnection* c = FindById(id);
            return c ? &c->order : nullptr;
        };
        const bool taken = m_inbox.Take(orderOf, &packet);
        // Acknowledgements that waited for the game to catch up.
        std::vector<uint32_t> due;
        // Done even when no message was taken, because the peers wait for these acknowledgements
        // either way.
        for (NetConnection& c : m_connections) {
            c.order.TakeDue(&due);
            for (uint32_t number : due)
                SendControl(c, NETMSG_VERIFIED, number);
            due.clear();
        }
        if (!taken)
            return false;
    }
    // The packet has left the queue and belongs to this call, so it is delivered without holding
    // up the input thread.
    Deliver(packet, message);
    return true;
}

bool NetDatagramServer::PutMessage(NetMessage* message, bool reliable)
{
    Resend();
    Cleanup();
    Lock lock(m_connectionsLock);
    NetConnection* c = FindById(message->connection);
    if (!c)
        return false;
    const uint32_t length = message->length;
    if (length > kNetMaxPayload || (length && !message->data))
        return false;
    if (reliable) {
        // The number is used up only after the checks above have passed; a refused message that
        // took one would leave a gap in the connection's order.
        NetPacket packet(message->type, c->nextOut++, true, c->id);
        packet.SetPayload(message->data, length);
        packet.sent = m_clock->Now();
        {
            Lock out(m_outLock);
            // Tested before the packet joins the queue, so it is measured against older messages.
            // A held one still counts as accepted: PutMessage returns true and SendHeld sends it
            // later.
            packet.held = !InWindow(c->id, packet.number);
            m_out.push_back(std::move(packet));
            if (!m_out.back().held)
                SendReliable(*c, m_out.back());
        }
        m_datagramsSent += 1;
        m_bytesSent += length;
        return true;
    }
    // Unreliable messages are collected per connection and go out when the next one does not fit,
    // or on Flush. Reliable ones skip this buffer and may therefore overtake data packed earlier.
    if (!c->pack.Fits(length))
        FlushConnection(*c);
    c->pack.Append(message->type, message->data, length);
    // Length 0 reads as "the rest of the datagram": such a message must be
    // the last one of its datagram.
    if (length == 0)
        FlushConnection(*c);
    return true;
}

void NetDatagramServer::Flush()
{
    Lock lock(m_connectionsLock);
    for (NetConnection& c : m_connections)
        FlushConnection(c);
}

void NetDatagramServer::FlushConnection(NetConnection& c)
{
    if (!c.pack.used)
        return;
    uint8_t datagram[kNetWireSize];
    std::memcpy(datagram, c.pack.bytes, c.pack.used);
    // The token goes into the copy, right behind the packed messages, and is not part of
    // pack.used: with 40 bytes packed it starts at offset 40.
    netdatagram::Put32(datagram + c.pack.used, c.token);
    m_socket->SendTo(c.address, datagram, c.pack.used + kNetTokenSize);
    m_datagramsSent += 1;
    m_bytesSent += c.pack.used;
    c.pack.used = 0;
}

// ---- sending ----

void NetDatagramServer::SendControl(const pl::NetAddress& to, uint32_t type, uint32_t number, const uint32_t* token)
{
    uint8_t datagram[kNetHeaderSize + kNetTokenSize];
    netdatagram::PutHeader(datagram, type, number, false);
    if (token)
        netdatagram::Put32(datagram + kNetHeaderSize, *token);
    // Without a token only the header is sent, so the unset tail of the buffer never leaves.
    m_socket->SendTo(to, datagram, token ? sizeof datagram : kNetHeaderSize);
}

void NetDatagramServer::SendControl(const NetConnection& c, uint32_t type, uint32_t number)
{
    SendControl(c.address, type, number, &c.token);
}

void NetDatagramServer::SendReliable(const NetConnection& c, NetPacket& packet)
{
    // The stamp, the send time and the passed count describe the latest copy, so they are renewed
    // on each send. Callers hold m_connectionsLock, which keeps the sends of both threads in one
    // order.
    m_sendOrder.Stamp(packet);
    packet.passed = 0;
    packet.sent = m_clock->Now();
    // Stops at 255: a wrap would bring the count back to 1 and make a message sent many times look
    // fit for measuring.
    if (packet.sends < UINT8_MAX)
        ++packet.sends;
    uint8_t datagram[kNetWireSize];
    size_t size = netdatagram::PutReliable(datagram, packet.type, packet.number, packet.payload.get(), packet.length);
    // The Accepted hands the token over: the peer cannot know it before.
    if (packet.type != NETMSG_ACCEPTED) {
        netdatagram::Put32(datagram + size, c.token);
        size += kNetTokenSize;
    }
    m_socket->SendTo(c.address, datagram, size);
}
