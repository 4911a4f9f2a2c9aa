#pragma once

class GtFont;
class GtScreen;
class KpPackage;
class NfConsole;
class NfZone;

namespace pl {
class Window;
}

// What the core's folders below the framework root need of it: the package
// chain their files are read through, the console their lines go to, the
// language table, and the screen, debug font and window of the open
// framework. The root implements it and hands itself to what it makes.
//
// Current is the one framework root (the object NfMain::Get returns, typed
// as this view of it), for what is made without a root to hand it one: a
// chunk or settings file read by a screen, a one-line report.
class NfCoreHost {
public:
    NfCoreHost(const NfCoreHost&) = delete;
    NfCoreHost& operator=(const NfCoreHost&) = delete;

    // Null before the root is made and after it is gone.
    static NfCoreHost* Current() { return s_current; }

    // Null: files are read from the disk alone.
    virtual KpPackage* GetPackageList() const = 0;
    virtual NfConsole* GetConsole() const = 0;
    virtual NfZone& GetZone() = 0;
    // Null while the framework is not open (no screen mode, no font).
    virtual GtScreen* GetScreen() const = 0;
    virtual GtFont* GetDebugFont() const = 0;
    virtual pl::Window* GetWindowHandle() const = 0;

protected:
    NfCoreHost() = default;
    virtual ~NfCoreHost();
    // The root becomes current when it is ready for the core's calls and
    // leaves when it no longer is.
    static void SetCurrent(NfCoreHost* host) { s_current = host; }

private:
    static NfCoreHost* s_current;
};
