#pragma once
#include <functional>
#include <vector>

class NfTypeSession;
class NfType;
class NfTypeHost;

// A client asks the host for the network ids of all its types at once and
// waits for the answers together. The requests are reliable messages: the
// transport brings again what a lossy line lost, on its own schedule, so a
// join has one deadline for every id rather than a few seconds for each,
// and one late answer no longer ends it.
class NfTypeIdExchange {
public:
    // Well beyond what a hundred types take through a line that loses half
    // the datagrams each way (a few tens of resends).
    static constexpr int kDeadlineSeconds = 60;

    // Called at the start and whenever answers came: how many of the asked
    // types have an id, how many were asked, and the first still waiting.
    using Progress = std::function<void(int answered, int asked, const NfType* waiting)>;

    NfTypeIdExchange(NfTypeHost& host, NfTypeSession& server) : m_host(host), m_server(server) {}

    // Asks for every type of the list that has no id yet (id 0). True when
    // each has an answer (an id, or -1 when the host lacks the type); false
    // when the deadline passed or the game ended first.
    bool Run(const std::vector<NfType*>& types, const Progress& progress);
    // After a failed Run: the first type the host did not answer for.
    NfType* GetMissing() const { return m_missing; }

private:
    static int Answered(const std::vector<NfType*>& asked, NfType** firstWaiting);

    NfTypeHost& m_host;
    NfTypeSession& m_server;
    NfType* m_missing = nullptr;
};
