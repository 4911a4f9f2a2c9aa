#pragma once
// A display of the test's own for the game program in a real window: an
// Xvfb server (and a small window manager when one is installed), real
// pointer and key events through xdotool, and pictures of the window cut
// from the screen the server keeps in a file (-fbdir, an XWD picture).
#include "TempFolder.h"
#include "platform/sys/ChildProcess.h"

#include <algorithm>
#include <cassert>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <chrono>
#include <unistd.h>
#include <vector>

namespace xsession {

// The picture of the pointer the server shows now, asked over the X
// protocol itself (the XFIXES extension's GetCursorImage): xdotool cannot
// tell it, and the server's screen file has no pointer in it.
class CursorQuery {
public:
    explicit CursorQuery(const std::string& displayNumber)
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (m_fd < 0)
            return;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + displayNumber;
        if (path.size() >= sizeof addr.sun_path)
            return;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        if (connect(m_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
            return;
        // Little-endian, protocol 11.0, no authorisation (the test's server
        // asks for none).
        const uint8_t setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::string head;
        if (!Send(setup, sizeof setup) || !Receive(8, &head) || uint8_t(head[0]) != kSuccess)
            return;
        std::string rest;
        if (!Receive(size_t(U16(head, 6)) * 4, &rest))
            return;
        m_ok = FindFixes();
    }
    CursorQuery(const CursorQuery&) = delete;
    CursorQuery& operator=(const CursorQuery&) = delete;
    ~CursorQuery()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Ok() const { return m_ok; }

    // Whether the pointer's picture has a pixel that shows (alpha above 0);
    // false in *shows and a false return when the server did not answer.
    bool PointerShows(bool* shows)
    {
        if (!m_ok)
            return false;
        const uint8_t request[4] = {m_fixes, kGetCursorImage, 1, 0};
        std::string reply;
        if (!Send(request, sizeof request) || !Reply(&reply) || reply.size() < kReplySize)
            return false;
        const size_t w = U16(reply, 12), h = U16(reply, 14);
        if (w > kMaxCursorSide || h > kMaxCursorSide || reply.size() < kReplySize + w * h * 4)
            return false;
        *shows = false;
        for (size_t i = 0; i < w * h; ++i)
            if (uint8_t(reply[kReplySize + i * 4 + 3]) != 0)
                *shows = true;
        return true;
    }

private:
    static constexpr uint8_t kSuccess = 1, kReplyType = 1, kQueryExtension = 98;
    static constexpr uint8_t kQueryVersion = 0, kGetCursorImage = 4, kFixesVersion = 4;
    static constexpr size_t kReplySize = 32, kMaxCursorSide = 512, kMaxReply = size_t(4) << 20;

    static size_t U16(const std::string& d, size_t at) { return size_t(uint8_t(d[at])) | size_t(uint8_t(d[at + 1])) << 8; }
    static size_t U32(const std::string& d, size_t at) { return U16(d, at) | U16(d, at + 2) << 16; }

    bool Send(const uint8_t* bytes, size_t n)
    {
        while (n > 0) {
            const ssize_t sent = write(m_fd, bytes, n);
            if (sent <= 0)
                return false;
            bytes += sent;
            n -= size_t(sent);
        }
        return true;
    }
    bool Receive(size_t n, std::string* out)
    {
        out->clear();
        char buffer[4096];
        while (out->size() < n) {
            const ssize_t got = read(m_fd, buffer, std::min(sizeof buffer, n - out->size()));
            if (got <= 0)
                return false;
            out->append(buffer, size_t(got));
        }
        return true;
    }
    // The next reply, its extra words included; events are passed over, an
    // error ends the query.
    bool Reply(std::string* reply)
    {
        for (;;) {
            if (!Receive(kReplySize, reply))
                return false;
            if (uint8_t((*reply)[0]) == 0)
                return false;
            if (uint8_t((*reply)[0]) != kReplyType)
                continue;
            const size_t extra = U32(*reply, 4) * 4;
            std::string more;
            if (extra > kMaxReply || !Receive(extra, &more))
                return false;
            *reply += more;
            return true;
        }
    }
    bool FindFixes()
    {
        static const char kName[] = "XFIXES";
        const size_t n = sizeof kName - 1, padded = (n + 3) / 4 * 4;
        std::vector<uint8_t> request(8 + padded, 0);
        request[0] = kQueryExtension;
        request[2] = uint8_t((8 + padded) / 4);
        request[4] = uint8_t(n);
        std::memcpy(&request[8], kName, n);
        std::string reply;
        if (!Send(request.data(), request.size()) || !Reply(&reply) || reply[8] == 0)
            return false;
        m_fixes = uint8_t(reply[9]);
        // The extension answers nothing before the client said its version.
        const uint8_t version[12] = {m_fixes, kQueryVersion, 3, 0, kFixesVersion, 0, 0, 0, 0, 0, 0, 0};
        return Send(version, sizeof version) && Reply(&reply);
    }

    int m_fd = -1;
    bool m_ok = false;
    uint8_t m_fixes = 0;
};

// The full path of a program on PATH, or "".
inline std::string FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t at = 0;
    while (at <= dirs.size()) {
        const size_t colon = dirs.find(':', at);
        const std::string dir = dirs.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        const std::string full = dir + "/" + name;
        if (!dir.empty() && access(full.c_str(), X_OK) == 0)
            return full;
        if (colon == std::string::npos)
            break;
        at = colon + 1;
    }
    return std::string();
}

// The environment of this process with the lines ("NAME=value") put in,
// each replacing a variable of its name.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& lines)
{
    std::map<std::string, std::string> changes;
    for (const std::string& line : lines) {
        const size_t equals = line.find('=');
        assert(equals != std::string::npos && equals + 1 < line.size() && "a NAME=value line with a value");
        changes[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return pl::ChangedEnvironment(changes);
}

// The file actions of a program started by Spawn; destroyed with the object.
class SpawnActions {
public:
    SpawnActions() { m_ok = posix_spawn_file_actions_init(&m_actions) == 0; }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions()
    {
        if (m_ok)
            posix_spawn_file_actions_destroy(&m_actions);
    }
    void Open(int fd, const char* path, int flags) { Add(posix_spawn_file_actions_addopen(&m_actions, fd, path, flags, 0644)); }
    void Dup(int from, int to) { Add(posix_spawn_file_actions_adddup2(&m_actions, from, to)); }
    void Close(int fd) { Add(posix_spawn_file_actions_addclose(&m_actions, fd)); }
    // The program's process id, or -1 when it could not run.
    pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env)
    {
        std::vector<std::string> args = argv, envStore = EnvironmentWith(env);
        std::vector<char*> argp = pl::Pointers(args), envp = pl::Pointers(envStore);
        pid_t pid = -1;
        if (!m_ok || args.empty() || posix_spawn(&pid, args[0].c_str(), &m_actions, nullptr, argp.data(), envp.data()) != 0)
            return -1;
        return pid;
    }

private:
    void Add(int error) { m_ok = m_ok && error == 0; }

    posix_spawn_file_actions_t m_actions;
    bool m_ok = false;
};

// A child process; killed (SIGTERM, then SIGKILL) and reaped with the object.
// Started by posix_spawn, which does not copy this process as fork does
// (the page tables of hundreds of megabytes under the address sanitizer,
// for every xdotool call).
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }

    // Starts the program with the arguments and extra environment lines
    // ("NAME=value"); output goes to the log file (or nowhere). Whatever
    // it writes to keepFd stays open in the child (for -displayfd); every
    // other descriptor above the standard three is closed there. False
    // when the program could not run.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log,
               int keepFd = -1)
    {
        SpawnActions actions;
        if (log.empty())
            actions.Open(1, "/dev/null", O_WRONLY);
        else
            actions.Open(1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        actions.Dup(1, 2);
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd)
                actions.Close(fd);
        m_pid = actions.Spawn(argv, env);
        m_status = m_pid > 0 ? -1 : 127;
        return m_pid > 0;
    }
    bool Running()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }
    // Waits up to the seconds for the end; its exit status, or -1.
    int Wait(double seconds)
    {
        for (double t = 0; t < seconds && Running(); t += 0.05)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return Running() ? -1 : m_status;
    }
    // The process id while it runs, else -1.
    pid_t Pid() { return Running() ? m_pid : -1; }
    void Stop()
    {
        if (!Running())
            return;
        kill(m_pid, SIGTERM);
        if (Wait(5.0) < 0 && m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

// Runs a program to its end; its standard output, and the status in *status
// (127 when it could not run).
inline std::string Run(const std::vector<std::string>& argv, const std::string& display, int* status = nullptr)
{
    int pipeFd[2];
    if (pipe2(pipeFd, O_CLOEXEC) != 0)
        return std::string();
    SpawnActions actions;
    actions.Dup(pipeFd[1], 1);
    actions.Open(2, "/dev/null", O_WRONLY);
    const pid_t pid = actions.Spawn(argv, {"DISPLAY=" + display});
    close(pipeFd[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while (pid > 0 && (n = read(pipeFd[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, size_t(n));
    close(pipeFd[0]);
    int st = -1;
    if (pid > 0)
        while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
    if (status)
        *status = pid <= 0 ? 127 : WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

// The window managers the harness takes, the first one installed.
constexpr const char* kWindowManagers[] = {"twm", "evilwm", "matchbox-window-manager", "openbox", "fluxbox", "icewm"};

class Display {
public:
    // Empty when the session runs, else what it lacks.
    std::string Open(int width, int height)
    {
        m_xvfb = FindProgram("Xvfb");
        m_xdotool = FindProgram("xdotool");
        if (m_xvfb.empty() || m_xdotool.empty())
            return "Xvfb and xdotool are needed";
        if (!m_screenDir.Ok())
            return "no folder for the screen file";
        int fds[2];
        if (pipe(fds) != 0)
            return "no pipe";
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // -noreset: by default the server starts over whenever its last
        // client leaves, and a client connecting meanwhile is dropped. With
        // no window manager the server is often left with none (each
        // xdotool call, SDL's own probe before it opens the display), and
        // the game then failed its start with "x11 not available".
        // -displayfd lets the server take the first free display number
        // under its lock file, so servers started side by side never share
        // one.
        if (!m_server.Start({m_xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-fbdir", m_screenDir.Path(),
                             "-nolisten", "tcp", "-noreset"},
                            {}, std::string(), fds[1])) {
            close(fds[0]);
            close(fds[1]);
            return "Xvfb did not start";
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return "Xvfb named no display";
        m_name = ":" + number;
        for (const char* wm : kWindowManagers) {
            const std::string path = FindProgram(wm);
            if (!path.empty()) {
                m_wm.Start({path}, {"DISPLAY=" + m_name}, std::string());
                m_wmName = wm;
                break;
            }
        }
        return std::string();
    }
    const std::string& Name() const { return m_name; }
    const std::string& WindowManager() const { return m_wmName; }

    // Whether the server shows a pointer picture now (a hidden pointer is
    // one of no visible pixel); false when it could not be asked.
    bool PointerShows(bool* shows) const
    {
        if (m_name.size() < 2)
            return false;
        CursorQuery query(m_name.substr(1));
        return query.Ok() && query.PointerShows(shows);
    }

    // The id of the first window of that name that shows, waiting up to the
    // seconds; "" when none came.
    std::string FindWindow(const char* title, double seconds)
    {
        for (double t = 0; t < seconds; t += 0.25) {
            std::string out = Run({m_xdotool, "search", "--onlyvisible", "--name", title}, m_name);
            const size_t nl = out.find('\n');
            if (nl != std::string::npos && nl > 0)
                return out.substr(0, nl);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return std::string();
    }
    // The id of the first shown window of the process, waiting up to the
    // seconds; "" when none came. Two programs of one title are told apart
    // by this.
    std::string FindWindowOf(pid_t pid, double seconds)
    {
        for (double t = 0; t < seconds && pid > 0; t += 0.25) {
            std::string out = Run({m_xdotool, "search", "--onlyvisible", "--pid", std::to_string(pid)}, m_name);
            const size_t nl = out.find('\n');
            if (nl != std::string::npos && nl > 0)
                return out.substr(0, nl);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return std::string();
    }
    // Moves the window so that its top left corner stands at x, y of the
    // screen.
    bool MoveWindow(const std::string& window, int x, int y)
    {
        return Xdotool({"windowmove", "--sync", window, std::to_string(x), std::to_string(y)});
    }
    // xdotool with the arguments, on this display.
    bool Xdotool(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {m_xdotool};
        argv.insert(argv.end(), args.begin(), args.end());
        int status = -1;
        Run(argv, m_name, &status);
        return status == 0;
    }
    // Keys go through the XTEST extension to the focused window, as a
    // keyboard's do (the program ignores events sent to a window).
    bool Key(const std::string& window, const char* key)
    {
        return Xdotool({"windowfocus", "--sync", window}) && Xdotool({"key", "--delay", "80", key});
    }
    bool Type(const std::string& window, const char* text)
    {
        return Xdotool({"windowfocus", "--sync", window}) && Xdotool({"type", "--delay", "80", text});
    }
    // A click of the left button at a point of the window.
    bool Click(const std::string& window, int x, int y)
    {
        return Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)}) &&
               (std::this_thread::sleep_for(std::chrono::milliseconds(300)), Xdotool({"click", "1"}));
    }

    // The pointer to a point of the game's screen, screenW x screenH
    // pixels drawn scaled to fill the window, as a player's hand moves it:
    // through XTEST, so the program sees the motion a real mouse makes.
    bool MoveTo(const std::string& window, int x, int y, int screenW = kGameWidth, int screenH = kGameHeight)
    {
        int wx = 0, wy = 0, ww = 0, wh = 0;
        if (screenW <= 0 || screenH <= 0 || !Geometry(window, &wx, &wy, &ww, &wh) || ww <= 0 || wh <= 0)
            return false;
        // The middle of the window pixels that show the screen pixel.
        const int px = int((long(x) * 2 + 1) * ww / (long(screenW) * 2));
        const int py = int((long(y) * 2 + 1) * wh / (long(screenH) * 2));
        return Xdotool({"mousemove", "--window", window, std::to_string(px), std::to_string(py)});
    }
    // A click of a button (1 left, 2 middle, 3 right) at a point of the
    // game's screen: the pointer moves there, rests, and the button goes
    // down and up as a finger presses it, so that a program reading a frame
    // at a time sees the move before the press.
    bool ClickAt(const std::string& window, int x, int y, int button = 1, int screenW = kGameWidth,
                 int screenH = kGameHeight)
    {
        if (!MoveTo(window, x, y, screenW, screenH))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kRestMs));
        const std::string b = std::to_string(button);
        if (!Xdotool({"mousedown", b}))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPressMs));
        return Xdotool({"mouseup", b});
    }

    // The window's position and size on the screen, from xdotool.
    bool Geometry(const std::string& window, int* x, int* y, int* w, int* h)
    {
        int status = -1;
        const std::string out = Run({m_xdotool, "getwindowgeometry", "--shell", window}, m_name, &status);
        if (status != 0)
            return false;
        struct Field {
            const char* name;
            int* value;
            bool found;
        } fields[] = {{"X=", x, false}, {"Y=", y, false}, {"WIDTH=", w, false}, {"HEIGHT=", h, false}};
        size_t at = 0;
        while (at < out.size()) {
            size_t end = out.find('\n', at);
            if (end == std::string::npos)
                end = out.size();
            const std::string line = out.substr(at, end - at);
            for (Field& f : fields) {
                const size_t n = std::strlen(f.name);
                if (line.compare(0, n, f.name) != 0 || line.size() == n || line.size() > n + kMaxDigits)
                    continue;
                char* stop = nullptr;
                const long v = std::strtol(line.c_str() + n, &stop, 10);
                if (*stop != '\0' || v < -long(kMaxSide) || v > long(kMaxSide))
                    return false;
                *f.value = int(v);
                f.found = true;
            }
            at = end + 1;
        }
        for (const Field& f : fields)
            if (!f.found)
                return false;
        return true;
    }

    // The window's picture, cut from the screen as the server has it now, as
    // ARGB pixels. The whole window must be on the screen.
    bool Capture(const std::string& window, std::vector<uint32_t>& argb, int* w, int* h)
    {
        int x = 0, y = 0, width = 0, height = 0;
        if (!Geometry(window, &x, &y, &width, &height) || width <= 0 || height <= 0)
            return false;
        // Only the window's pixels are converted: the screen of a test of
        // two windows is several times the window, and it is read twice a
        // second while a test waits for a picture.
        const Rect area = {x, y, width, height};
        int screenW = 0, screenH = 0;
        if (!ReadScreenFile(&m_screenBytes) || !ReadXwd(m_screenBytes, argb, &screenW, &screenH, &area))
            return false;
        *w = width;
        *h = height;
        return true;
    }

    // The server maps this file as its frame buffer: read afresh, it is the
    // screen as drawn so far.
    std::string ReadScreenFile() const
    {
        std::string bytes;
        return ReadScreenFile(&bytes) ? bytes : std::string();
    }
    // The same into bytes, whose room is used again: a test that reads the
    // screen twice a second would otherwise take fresh memory for each
    // read while the address sanitizer holds back what was freed.
    bool ReadScreenFile(std::string* bytes) const
    {
        bytes->clear();
        FILE* f = std::fopen(m_screenDir.File(kScreenFile).c_str(), "rb");
        if (!f)
            return false;
        // Read whole at its size in one piece (the file does not grow: the
        // screen's size is fixed); more than that is read on as it comes.
        struct stat st {};
        if (fstat(fileno(f), &st) == 0 && st.st_size > 0 && size_t(st.st_size) <= kMaxScreenFile) {
            bytes->resize(size_t(st.st_size));
            bytes->resize(std::fread(&(*bytes)[0], 1, bytes->size(), f));
        }
        char buffer[65536];
        size_t n;
        while (bytes->size() <= kMaxScreenFile && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes->append(buffer, n);
        std::fclose(f);
        if (bytes->size() > kMaxScreenFile)
            bytes->clear();
        return !bytes->empty();
    }

    // A rectangle of the screen: its top left corner and size.
    struct Rect {
        int x, y, width, height;
    };

    // An XWD picture of a 24- or 32-bit TrueColor ZPixmap (header, colour
    // map, then the pixels, 3 or 4 bytes each): its size in *w and *h, and
    // its pixels, or with an area only that area's (row by row; false when
    // it is not all on the picture).
    static bool ReadXwd(const std::string& d, std::vector<uint32_t>& argb, int* w, int* h, const Rect* area = nullptr)
    {
        auto u32 = [&d](size_t at) {
            return at + 4 > d.size() ? 0u
                                     : uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 |
                                           uint32_t(uint8_t(d[at + 2])) << 8 | uint32_t(uint8_t(d[at + 3]));
        };
        const uint32_t headerSize = u32(0), format = u32(8), depth = u32(12);
        const uint32_t width = u32(16), height = u32(20), byteOrder = u32(28), bitsPerPixel = u32(44);
        const uint32_t bytesPerLine = u32(48), colours = u32(76);
        if (headerSize < kXwdHeaderSize || format != kZPixmap || (depth != 24 && depth != 32) ||
            (bitsPerPixel != 24 && bitsPerPixel != 32) || width == 0 || height == 0 || width > kMaxSide ||
            height > kMaxSide || colours > kMaxColours)
            return false;
        const uint32_t bytesPerPixel = bitsPerPixel / 8;
        if (bytesPerLine < width * bytesPerPixel)
            return false;
        const size_t pixels = size_t(headerSize) + size_t(colours) * 12;
        if (d.size() < pixels + size_t(bytesPerLine) * height)
            return false;
        const Rect whole = {0, 0, int(width), int(height)};
        const Rect& cut = area ? *area : whole;
        if (cut.x < 0 || cut.y < 0 || cut.width <= 0 || cut.height <= 0 || cut.width > int(width) - cut.x ||
            cut.height > int(height) - cut.y)
            return false;
        argb.resize(size_t(cut.width) * size_t(cut.height));
        const bool lsbFirst = byteOrder == kLsbFirst;
        for (int y = 0; y < cut.height; ++y) {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(d.data()) + pixels +
                               size_t(cut.y + y) * bytesPerLine + size_t(cut.x) * bytesPerPixel;
            uint32_t* out = &argb[size_t(y) * size_t(cut.width)];
            for (int x = 0; x < cut.width; ++x, p += bytesPerPixel) {
                // Most significant first, the colour is in the last three bytes.
                const uint8_t* q = p + (bytesPerPixel - 3);
                const uint32_t v = lsbFirst ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                            : uint32_t(q[2]) | uint32_t(q[1]) << 8 | uint32_t(q[0]) << 16;
                out[x] = 0xFF000000u | v;
            }
        }
        *w = int(width);
        *h = int(height);
        return true;
    }

    // The game's screen as the program starts it.
    static constexpr int kGameWidth = 640, kGameHeight = 480;

private:
    // How long the pointer rests before a press, and a press lasts.
    static constexpr int kRestMs = 250, kPressMs = 120;
    static constexpr const char* kScreenFile = "Xvfb_screen0";
    static constexpr uint32_t kXwdHeaderSize = 100, kZPixmap = 2, kLsbFirst = 0;
    static constexpr uint32_t kMaxSide = 8192, kMaxColours = 1u << 16;
    static constexpr size_t kMaxDigits = 6;
    static constexpr size_t kMaxScreenFile = size_t(64) << 20;

    // Before the server: it is stopped before its screen file goes.
    TempFolder m_screenDir;
    // The last read of the screen file, its room kept for the next.
    std::string m_screenBytes;
    std::string m_xvfb, m_xdotool, m_name, m_wmName;
    Child m_server;
    Child m_wm;
};

} // namespace xsession
