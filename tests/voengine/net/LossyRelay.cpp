#include "LossyRelay.h"

#include <chrono>
#include <deque>
#include <random>
#include <vector>

LossyRelay::LossyRelay(std::unique_ptr<pl::DatagramSocket> front, std::unique_ptr<pl::DatagramSocket> back,
                       const pl::NetAddress& server, uint32_t seed, uint16_t frontPort)
    : m_front(std::move(front)), m_back(std::move(back)), m_server(server)
{
    m_front->Open(frontPort);
    m_back->Open(0);
    m_up = std::thread(&LossyRelay::Run, this, true, seed);
    m_down = std::thread(&LossyRelay::Run, this, false, seed * 7919u + 1);
}

LossyRelay::~LossyRelay()
{
    m_front->Shutdown();
    m_back->Shutdown();
    m_up.join();
    m_down.join();
}

void LossyRelay::SetOdds(const Odds& odds)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_odds = odds;
}

void LossyRelay::Run(bool towardServer, uint32_t seed)
{
    using Clock = std::chrono::steady_clock;
    pl::DatagramSocket& in = towardServer ? *m_front : *m_back;
    pl::DatagramSocket& out = towardServer ? *m_back : *m_front;
    std::mt19937 dice(seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::vector<uint8_t> held;
    pl::NetAddress heldTo;
    bool holding = false;
    // Datagrams on their way: one delay for all keeps them in the order
    // they were sent, the first due at the front.
    struct Late {
        Clock::time_point due;
        pl::NetAddress to;
        std::vector<uint8_t> bytes;
    };
    std::deque<Late> late;
    int delayMs = 0;
    const auto send = [&](const pl::NetAddress& to, const uint8_t* data, size_t size) {
        if (delayMs <= 0 && late.empty())
            out.SendTo(to, data, size);
        else
            late.push_back({Clock::now() + std::chrono::milliseconds(delayMs), to,
                            std::vector<uint8_t>(data, data + size)});
    };
    uint8_t buffer[2048];
    for (;;) {
        int timeoutMs = -1;
        while (!late.empty()) {
            // Rounded up: a wait cut to whole milliseconds downwards would
            // wake just before the datagram is due and send it early.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(late.front().due - Clock::now());
            if (wait.count() > 0) {
                timeoutMs = static_cast<int>(wait.count());
                break;
            }
            out.SendTo(late.front().to, late.front().bytes.data(), late.front().bytes.size());
            late.pop_front();
        }
        pl::NetAddress from;
        const long n = in.Receive(buffer, sizeof buffer, &from, timeoutMs);
        if (n == pl::DatagramSocket::kTimedOut)
            continue;
        if (n < 0)
            return;
        if (n > static_cast<long>(sizeof buffer))
            continue;
        Odds odds;
        pl::NetAddress to = m_server;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            odds = m_odds;
            if (towardServer) {
                m_client = from;
                m_knowClient = true;
            } else if (!m_knowClient) {
                continue;
            } else {
                to = m_client;
            }
        }
        delayMs = odds.delayMs;
        // Three throws for every datagram, whatever the odds, so that a
        // seed gives the same run of fates.
        const double lose = chance(dice), twice = chance(dice), behind = chance(dice);
        if (lose < odds.drop) {
            ++m_dropped;
            continue;
        }
        if (!holding && behind < odds.reorder) {
            held.assign(buffer, buffer + n);
            heldTo = to;
            holding = true;
            ++m_reordered;
            continue;
        }
        // Counted before it goes: a reader that has the datagram must
        // find it counted.
        ++m_forwarded;
        send(to, buffer, static_cast<size_t>(n));
        if (twice < odds.duplicate) {
            ++m_duplicated;
            send(to, buffer, static_cast<size_t>(n));
        }
        if (holding) {
            send(heldTo, held.data(), held.size());
            holding = false;
        }
    }
}
