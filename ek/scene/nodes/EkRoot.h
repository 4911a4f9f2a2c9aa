#pragma once

class EkWorld;

// The top of the scene model: the list of worlds.
class EkRoot {
public:
    EkWorld* worlds;

    EkRoot();
    ~EkRoot();
    EkRoot(const EkRoot&) = delete;
    EkRoot& operator=(const EkRoot&) = delete;

    EkWorld* GetNextWorld(EkWorld* prev);
};
