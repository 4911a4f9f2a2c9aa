#pragma once

namespace cli {

// Says once on standard output at which UDP port a network game is hosted
// (again when a new game takes another), so that whoever started the
// program with "--port 0" learns where to join. Port 0: nothing hosted.
class PortAnnouncer {
public:
    void Hosting(int port);

private:
    int m_announced = 0;
};

} // namespace cli
