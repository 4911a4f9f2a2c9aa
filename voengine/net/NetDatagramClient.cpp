/*
 * Runs a client's session with one server over a datagram socket. The receive thread checks each
 * datagram and queues what it holds in m_inbox; the game thread takes it out with GetMessage.
 * Timeouts, resends and keep-alive pings have no thread of their own: they run inside GetMessage
 * and partly PutMessage, so the game must keep calling them. Reliable messages stay in m_out until
 * a Verified names their number. m_inLock guards the inbox and session state, m_outLock guards
 * m_out; where both are held, m_inLock is taken first, and the reverse order could deadlock.
 */
#include "voengine/net/NetDatagramClient.h"

#include "platform/sys/Log.h"
#include "voengine/net/NetAddressText.h"
#include "voengine/net/NetDatagram.h"
#include "voengine/net/NetServerInfo.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>
#include <vector>

using Lock = std::lock_guard<std::mutex>;

namespace {

// What a client takes from the wire: everything but the requests only a
// client sends (local types never pass the reader).
bool ClientTakes(uint32_t type) { return type != NETMSG_CHALLENGE && type != NETMSG_QUERY; }

NetPacket Notice(uint32_t type, const char* text)
{
    NetPacket packet(type, 0, false, 0);
    if (text)
        packet.SetPayload(text, static_cast<uint32_t>(strlen(text)));
    return packet;
}

} // namespace

NetDatagramClient::NetDatagramClient(const char* name, int64_t connectWaitMs)
    : m_name(name), m_connectWaitMs(connectWaitMs), m_dropLog(name)
{
    m_heard = m_clock->Now();
}

// The receive thread uses this object, so it must be joined before the members go.
NetDatagramClient::~NetDatagramClient() { Close(); }

void NetDatagramClient::SetClock(NetClock* clock)
{
    assert(!m_socket && "the clock changes only while closed");
    m_clock = clock ? clock : &NetClock::System();
    // Times of two clocks cannot be compared, so the silence is counted afresh on the new one.
    m_heard = m_clock->Now();
}

void NetDatagramClient::SetHostNames(NetHostNames* names)
{
    assert(!m_socket && "the name service changes only while closed");
    m_names = names ? names : &NetHostNames::System();
}

// ---- starting and stopping ----

bool NetDatagramClient::Start()
{
    if (m_socket)
        return true;
    std::unique_ptr<pl::DatagramSocket> socket = CreateSocket();
    if (!socket->Open(0)) {
        pl::Log("%s: cannot open a socket (%s)", m_name, socket->Error().c_str());
        return false;
    }
    m_socket = std::move(socket);
    // Close leaves the flag set; without this the thread of a reopened client would end at once.
    m_stop = false;
    m_dropLog.Reset();
    m_thread = std::thread(&NetDatagramClient::ReceiveThread, this);
    return true;
}

bool NetDatagramClient::Open()
{
    if (!Start()) {
        Close();
        return false;
    }
    Disconnect();
    return true;
}

void NetDatagramClient::Close()
{
    // Must come first, while the socket and the session token are still there.
    if (m_socket && m_connected)
        SendShutdown();
    if (m_thread.joinable()) {
        // The flag is set before the socket is shut down, so a Receive that returns because of it
        // ends the thread without logging a failure. The thread uses m_socket without a lock, so
        // the socket is released only after the join.
        m_stop = true;
        m_socket->Shutdown();
        m_thread.join();
    }
    if (m_socket) {
        m_socket->Close();
        m_socket.reset();
    }
    {
        Lock in(m_inLock);
        // Unlike Disconnect, closing also discards messages that could still be delivered.
        m_inbox.Clear();
        m_order.Reset(1);
        m_connected = false;
        m_hasToken = false;
    }
    {
        Lock out(m_outLock);
        m_out.clear();
    }
    m_pack.used = 0;
}

void NetDatagramClient::Disconnect()
{
    Lock in(m_inLock);
    DisconnectLocked();
}

// The caller holds m_inLock. The mutex is not recursive, so code that already has it, such as
// CheckTimeout and HandleDatagram, must call this and not Disconnect.
void NetDatagramClient::DisconnectLocked()
{
    if (m_connected)
        SendShutdown();
    // What came in order stays deliverable; the rest never can be.
    m_inbox.Release(0, m_order);
    {
        Lock out(m_outLock);
        m_out.clear();
    }
    m_connected = false;
}

// ---- joining ----

bool NetDatagramClient::Join(const pl::NetAddress& server)
{
    return AwaitAccepted(BeginSession(server));
}

int64_t NetDatagramClient::BeginSession(const pl::NetAddress& server)
{
    const int64_t start = m_clock->Now();
    // Must precede the PutMessage below, whose timeout check would otherwise count the silence
    // since an earlier session and end this one.
    m_heard = start;
    {
        // Whatever is still queued belongs to an earlier server; its numbers
        // must not mix with the new server's.
        Lock in(m_inLock);
        m_server = server;
        m_inbox.Clear();
        m_order.Reset(1);
        // Set before the server has answered: PutMessage refuses to send without it, and
        // HandleDatagram would treat the answers as a stranger's.
        m_connected = true;
        m_hasToken = false;
        m_token = 0;
    }
    m_refusal.clear();
    {
        Lock out(m_outLock);
        m_out.clear();
        m_resend = NetResendTimer();
    }
    // Our reliable numbers start at 0 with the Challenge, while the server's to us start at 1.
    m_nextOut = 0;
    m_pack.used = 0;
    m_keptAlive = start;
    uint8_t version[sizeof(uint32_t)];
    netdatagram::Put32(version, kNetProtocolVersion);
    NetMessage challenge;
    challenge.type = NETMSG_CHALLENGE;
    challenge.data = version;
    challenge.length = sizeof version;
    PutMessage(&challenge, true);
    return start;
}

// Waits on the game thread until the server accepts, refuses or lets the time run out. GetMessage
// does the work meanwhile, including sending the Challenge again.
bool NetDatagramClient::AwaitAccepted(int64_t start)
{
    const int64_t end = start + m_connectWaitMs;
    NetMessage message;
    while (m_clock->Now() - start < m_connectWaitMs && m_connected) {
        while (GetMessage(&message)) {
            // HandleDatagram stores the token before it queues the Accepted, so a missing token
            // here means that the payload had another length.
            if (message.type == NETMSG_ACCEPTED && !m_hasToken) {
                m_refusal = "the host speaks an older protocol (its Accepted holds no session token)";
                Disconnect();
                break;
            }
            if (message.type == NETMSG_ACCEPTED) {
                Lock in(m_inLock);
                // Put at the front so that the owner learns of the connection before it gets
                // anything the server has already sent.
                m_inbox.PushFront(Notice(NETMSG_CONNECTED, nullptr));
                return true;
            }
            if (message.type == NETMSG_DENIED) {
                // The text is not terminated, so its length is what bounds it.
                const size_t n = std::min<size_t>(message.length, kMaxRefusal);
                m_refusal = n ? std::string(reinterpret_cast<const char*>(message.data), n) : "the host refused";
                Disconnect();
                break;
            }
        }
        if (!m_connected)
            break;
        // Sleeps until something arrives, the wait is over or a resend is due. With nothing to
        // resend NextResend gives LLONG_MAX, and end is the earlier one.
        m_clock->Wait(m_arrival, std::min(end, NextResend()));
    }
    // Reached after a refusal, a lost session or the end of the wait; the unanswered Challenge
    // must not stay queued.
    Lock in(m_inLock);
    m_connected = false;
    Lock out(m_outLock);
    m_out.clear();
    return false;
}

bool NetDatagramClient::SendQuery(const pl::NetAddress& to)
{
    if (!m_socket)
        return false;
    uint8_t header[kNetHeaderSize];
    // The header is the whole query: length 0 takes the rest of the datagram, which is empty. No
    // token is added, even during a session.
    netdatagram::PutHeader(header, NETMSG_QUERY, 0, false);
    return m_socket->SendTo(to, header, sizeof header);
}

// ---- the receive thread ----

void NetDatagramClient::ReceiveThread()
{
    uint8_t buffer[kNetWireSize];
    while (!m_stop) {
        pl::NetAddress from;
        const long n = m_socket->Receive(buffer, sizeof buffer, &from);
        if (m_stop)
            break;
        if (n < 0) {
            pl::Log("%s: receiving failed; nothing more arrives until the client is opened again", m_name);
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

// Runs on the receive thread. Sender, token, types and sizes are checked for the whole datagram
// before any message in it takes effect, so one that fails these checks neither changes the
// session nor counts as hearing the server.
void NetDatagramClient::HandleDatagram(const uint8_t* bytes, size_t size, const pl::NetAddress& from)
{
    Lock in(m_inLock);
    // Once the Accepted handed the token over, only a datagram that ends
    // with it is the server's; from its address without it only a server
    // description (this socket may look for games) is taken.
    bool server = m_connected && from == m_server;
    // On success size shrinks, so the reader does not take the token for payload.
    const bool forged = server && m_hasToken && !netdatagram::TakeToken(bytes, &size, m_token);
    NetDatagramReader reader;
    if (!reader.Read(bytes, size))
        return Drop(from, forged ? "without the session token, from the server's address" : reader.Error());
    if (forged) {
        for (int i = 0; i < reader.Count(); ++i)
            if (reader[i].type != NETMSG_QUERYREPLY)
                return Drop(from, "without the session token, from the server's address");
        // From here it counts as a stranger's, so it cannot put off the timeout.
        server = false;
    }
    // Before the Accepted only the answers to the Challenge can be read:
    // anything else of the session already ends with a token not known yet
    // (the server brings its reliable messages again).
    if (server && !m_hasToken) {
        const uint32_t type = reader[0].type;
        if (type != NETMSG_ACCEPTED && type != NETMSG_VERIFIED && type != NETMSG_DENIED &&
            type != NETMSG_QUERYREPLY)
            return Drop(from, "ahead of the Accepted", false);
    }
    bool describes = false;
    for (int i = 0; i < reader.Count(); ++i) {
        if (!ClientTakes(reader[i].type))
            return Drop(from, "a message only clients send");
        if (reader[i].type == NETMSG_QUERYREPLY) {
            // The sender's address is later written at a fixed offset in this payload, so a
            // shorter one must not get that far.
            if (reader[i].length != NetServerInfo::kSize)
                return Drop(from, "a server description of the wrong size");
            describes = true;
        }
    }
    char sender[NetServerInfo::kTextSize] = {};
    if (describes)
        SenderText(from, sender);

    // Only notes the time the server was heard; nothing is sent.
    if (server)
        Ping();
    const NetDatagramMessage& first = reader[0];
    // The reader refuses a reliable message packed with others, so the first message is the whole
    // datagram.
    if (first.reliable) {
        if (!server)
            return Drop(from, "a reliable message from a stranger");
        switch (m_order.Classify(first.number)) {
        case NetReceiveOrder::Verdict::Beyond:
            // Not acknowledged: the server brings it again once the gap closed.
            return Drop(from, "too far ahead", false);
        case NetReceiveOrder::Verdict::Duplicate:
            // The earlier Verified may have been lost, and without another the server would go on
            // resending. When it is not due yet, GetMessage sends it later.
            if (m_order.AcknowledgesNow(first.number))
                SendControl(from, NETMSG_VERIFIED, first.number);
            return;
        case NetReceiveOrder::Verdict::Accept:
            if (m_order.AcknowledgesNow(first.number))
                SendControl(from, NETMSG_VERIFIED, first.number);
            break;
        }
        // Only the first token counts. The Verified for this Accepted has already gone out above
        // without one, as WithToken adds it only from here on.
        if (first.type == NETMSG_ACCEPTED && first.length == kNetTokenSize && !m_hasToken) {
            m_token = netdatagram::Get32(first.payload);
            m_hasToken = true;
        }
        NetPacket packet(first.type, first.number, true, 0);
        packet.SetPayload(first.payload, first.length);
        m_order.Hold(first.number);
        m_inbox.Push(std::move(packet));
        m_arrival.Raise();
        return;
    }

    // Collected over the loop, so that one datagram wakes the game thread once and is counted as
    // dropped at most once.
    bool queued = false;
    bool refused = false;
    bool full = false;
    for (int i = 0; i < reader.Count(); ++i) {
        const NetDatagramMessage& m = reader[i];
        switch (m.type) {
        case NETMSG_SHUTDOWN:
            if (server) {
                m_inbox.Push(Notice(NETMSG_DISCONNECTED, "Server shutdown."));
                // Comes after the notice is queued. With server cleared, what follows in the same
                // datagram is treated as a stranger's.
                DisconnectLocked();
                server = false;
                queued = true;
            }
            break;
        case NETMSG_VERIFIED:
            if (server) {
                Lock out(m_outLock);
                for (auto it = m_out.begin(); it != m_out.end(); ++it) {
                    // A number that is not found was acknowledged before, and nothing is removed.
                    if (it->number != m.number)
                        continue;
                    // Only a message sent once gives a clear round trip. If it went at 100 and
                    // again at 400, an answer at 450 could mean 350 or 50.
                    if (it->sends == 1)
                        m_resend.Measure(m_clock->Now() - it->sent);
                    // Must run before the erase, which would leave the reference to this packet
                    // dangling.
                    NetCountPassedAcks(m_out, *it, [&](NetPacket& p) { SendReliable(p); });
                    m_out.erase(it);
                    break;
                }
                // Removing the oldest message moves the send window on, so held messages may now
                // go.
                SendHeld();
            }
            break;
        case NETMSG_PING:
            if (server)
                SendControl(from, NETMSG_PONG, 0);
            break;
        case NETMSG_PONG:
            break; // hearing it was all
        case NETMSG_QUERYREPLY:
            if (m_inbox.Size() >= kNetInboxLimit) {
                full = true;
            } else {
                NetPacket packet(m.type, 0, false, 0);
                packet.SetPayload(m.payload, m.length);
                // Replaces whatever the reply says with the address it really came from.
                memcpy(packet.payload.get() + NetServerInfo::kAddressOffset, sender, sizeof sender);
                NetServerInfo::TerminateTexts(packet.payload.get());
                m_inbox.Push(std::move(packet));
                queued = true;
            }
            break;
        default:
            // Game messages end up here, and so does a Denied, which AwaitAccepted then reads.
            if (!server) {
                refused = true;
            } else if (m_inbox.Size() >= kNetInboxLimit) {
                full = true;
            } else {
                NetPacket packet(m.type, 0, false, 0);
                packet.SetPayload(m.payload, m.length);
                m_inbox.Push(std::move(packet));
                queued = true;
            }
            break;
        }
    }
    if (queued)
        m_arrival.Raise();
    if (refused)
        Drop(from, "a message from a stranger");
    else if (full)
        Drop(from, "the incoming queue is full");
}

void NetDatagramClient::SenderText(const pl::NetAddress& from, char out[32])
{
    // The address, never a reverse name: a lookup can take seconds, and
    // anyone can send replies to keep this thread waiting on them.
    const std::string text = NetAddressText(from);
    const size_t n = std::min(text.size(), static_cast<size_t>(NetServerInfo::kTextSize - 1));
    memcpy(out, text.data(), n);
    out[n] = 0;
}

void NetDatagramClient::Drop(const pl::NetAddress& from, const char* why, bool log)
{
    // Counted even when not logged; log is false for datagrams a well-behaved server can send and
    // will bring again.
    m_datagramsDropped += 1;
    if (log)
        m_dropLog.Note(from, why, m_clock->Now());
}

// ---- game thread ----

void NetDatagramClient::Ping() { m_heard = m_clock->Now(); }

int64_t NetDatagramClient::GetLag() { return m_clock->Now() - m_heard; }

void NetDatagramClient::CheckTimeout()
{
    if (GetLag() <= kNetTimeoutMs)
        return;
    Lock in(m_inLock);
    // Checked again under the lock: the receive thread may have just ended the session, and a
    // second notice would follow the first.
    if (!m_connected)
        return;
    m_inbox.Push(Notice(NETMSG_DISCONNECTED, "Timeout"));
    DisconnectLocked();
}

// The caller holds m_outLock.
void NetDatagramClient::SendHeld()
{
    // The queue is in the order of the numbers: its head is the oldest
    // message not acknowledged.
    for (NetPacket& packet : m_out) {
        // With 10 as the oldest, numbers below 10 + kNetSendWindow may go, even if some between
        // are already acknowledged. The unsigned difference stays right when the numbers wrap.
        if (packet.number - m_out.front().number >= kNetSendWindow)
            break;
        if (packet.held) {
            packet.held = false;
            SendReliable(packet);
        }
    }
}

void NetDatagramClient::Resend()
{
    const int64_t now = m_clock->Now();
    Lock out(m_outLock);
    for (NetPacket& packet : m_out) {
        // Held messages have never been sent, so they have no time to measure from.
        if (!packet.held && now - packet.sent > m_resend.Interval(packet.timeouts)) {
            // Stops at the top, as wrapping to 0 would bring back the interval of a message that
            // never timed out.
            if (packet.timeouts < UINT8_MAX)
                ++packet.timeouts;
            SendReliable(packet);
        }
    }
}

int64_t NetDatagramClient::NextResend()
{
    Lock out(m_outLock);
    int64_t next = LLONG_MAX;
    // The 1 matches the strict comparison in Resend: sent at 100 with an interval of 50, a message
    // is due at 151, and waking at 150 would find nothing to do.
    for (const NetPacket& packet : m_out)
        if (!packet.held)
            next = std::min(next, packet.sent + m_resend.Interval(packet.timeouts) + 1);
    return next;
}

void NetDatagramClient::KeepAlive()
{
    // The server's pings and our pongs can both be lost; our own ping every
    // interval lets either side hear the other when a lossy link drops many.
    const int64_t now = m_clock->Now();
    if (now - m_keptAlive < kNetPingMs)
        return;
    m_keptAlive = now;
    SendControl(m_server, NETMSG_PING, 0);
}

bool NetDatagramClient::GetMessage(NetMessage* message)
{
    if (m_connected) {
        CheckTimeout();
        // Read again because CheckTimeout may just have ended the session.
        if (m_connected) {
            Resend();
            KeepAlive();
        }
    }
    NetPacket packet;
    {
        Lock in(m_inLock);
        auto orderOf = [this](int32_t) -> NetReceiveOrder* { return m_connected ? &m_order : nullptr; };
        const bool taken = m_inbox.Take(orderOf, &packet);
        // Acknowledgements that waited for the game to catch up.
        std::vector<uint32_t> due;
        // Done before the early return, so acknowledgements that are due go out even when no
        // message was taken.
        m_order.TakeDue(&due);
        if (m_connected)
            for (uint32_t number : due)
                SendControl(m_server, NETMSG_VERIFIED, number);
        if (!taken)
            return false;
    }
    // Outside the lock, so the receive thread is not held up meanwhile.
    Deliver(packet, message);
    return true;
}

bool NetDatagramClient::PutMessage(NetMessage* message, bool reliable)
{
    if (!m_connected)
        return false;
    CheckTimeout();
    if (!m_connected)
        return false;
    Resend();
    const uint32_t length = message->length;
    // Refused before a number is taken; a gap in the numbers would leave the server waiting for a
    // message that never comes.
    if (length > kNetMaxPayload || (length && !message->data))
        return false;
    if (reliable) {
        NetPacket packet(message->type, m_nextOut++, true, 0);
        packet.SetPayload(message->data, length);
        packet.sent = m_clock->Now();
        {
            Lock out(m_outLock);
            // Beyond the window the message is only queued, and the call still succeeds; SendHeld
            // sends it once older ones are acknowledged.
            packet.held = !m_out.empty() && packet.number - m_out.front().number >= kNetSendWindow;
            m_out.push_back(std::move(packet));
            if (!m_out.back().held)
                SendReliable(m_out.back());
        }
        m_datagramsSent += 1;
        m_bytesSent += length;
        return true;
    }
    // Sends what is packed so far, which empties the buffer for this message.
    if (!m_pack.Fits(length))
        Flush();
    m_pack.Append(message->type, message->data, length);
    // Length 0 reads as "the rest of the datagram": such a message must be
    // the last one of its datagram.
    if (length == 0)
        Flush();
    return true;
}

void NetDatagramClient::Flush()
{
    if (!m_pack.used)
        return;
    // Packed for a server that is gone: dropped, not sent to the next one.
    if (m_connected && m_socket) {
        // Copied into a larger buffer because the token is written right behind the packed bytes.
        uint8_t datagram[kNetWireSize];
        std::memcpy(datagram, m_pack.bytes, m_pack.used);
        m_socket->SendTo(m_server, datagram, WithToken(datagram, m_pack.used));
        m_datagramsSent += 1;
        m_bytesSent += m_pack.used;
    }
    m_pack.used = 0;
}

// The caller's buffer needs kNetTokenSize free bytes after size. Before the Accepted there is no
// token and the size stays the same.
size_t NetDatagramClient::WithToken(uint8_t* datagram, size_t size) const
{
    if (!m_hasToken)
        return size;
    netdatagram::Put32(datagram + size, m_token);
    return size + kNetTokenSize;
}

void NetDatagramClient::SendControl(const pl::NetAddress& to, uint32_t type, uint32_t number)
{
    uint8_t datagram[kNetHeaderSize + kNetTokenSize];
    // The number matters only for a Verified; the other types pass 0, which reads as an empty
    // message.
    netdatagram::PutHeader(datagram, type, number, false);
    m_socket->SendTo(to, datagram, WithToken(datagram, kNetHeaderSize));
}

void NetDatagramClient::SendShutdown()
{
    // A Shutdown is never acknowledged or resent, so several copies go out in case some are lost.
    for (int i = 0; i < kNetShutdownCopies; ++i)
        SendControl(m_server, NETMSG_SHUTDOWN, 0);
}

// The caller holds m_outLock, as the packet lives in m_out. The new send time restarts the wait
// for the next resend.
void NetDatagramClient::SendReliable(NetPacket& packet)
{
    m_sendOrder.Stamp(packet);
    packet.passed = 0;
    packet.sent = m_clock->Now();
    // Stops at the top: a count that wrapped round to 1 would pass for a first send when the round
    // trip is measured.
    if (packet.sends < UINT8_MAX)
        ++packet.sends;
    uint8_t datagram[kNetWireSize];
    const size_t size = netdatagram::PutReliable(datagram, packet.type, packet.number, packet.payload.get(), packet.length);
    m_socket->SendTo(m_server, datagram, WithToken(datagram, size));
}
