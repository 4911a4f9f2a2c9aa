#pragma once

class EkWorld;
struct EkColorFltA;
struct EkColorInt;

// One corner colour of a baked paint at its world position, listed in a
// world so that SmoothAll can average the colours of corners that meet.
// Exactly one of the two colour pointers is set.
class EkListVertex {
public:
    float x, y, z;
    EkListVertex* next;
    EkListVertex* prev;
    EkWorld* world;
    EkColorFltA* floatColor; // a corner of an EkPolyPaintTriF
    EkColorInt* byteColor;   // a corner of an EkPolyPaintTri

    // Linked at the front of the world's general list.
    explicit EkListVertex(EkWorld* w);
    ~EkListVertex();
    EkListVertex(const EkListVertex&) = delete;
    EkListVertex& operator=(const EkListVertex&) = delete;

    void LinktoGeneral();
    void LinktoTemp();

protected:
    void Unlink();

private:
    bool inTemp;
};
