#pragma once

// The plug-in's live type count: every type base of the plug-in counts
// itself in while it lives, so that each type can tell the database whether
// it is the module's last (and the module may be unloaded with it).
class FxModule {
public:
    static int GetTypeCount();
    static bool IsLastType() { return GetTypeCount() == 1; }

    // A member of every type base: counts in on construction, out on
    // destruction.
    class Counted {
    public:
        Counted();
        ~Counted();
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;
    };
};
