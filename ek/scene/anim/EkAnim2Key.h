#pragma once

class EkTransformVertex;

// One key of a vertex animation: the positions some mesh vertices take at
// `time`. The chain is owned by its head.
class EkAnim2Key {
public:
    EkAnim2Key* next;
    float time;
    int vertexCount;
    EkTransformVertex* vertices;

    EkAnim2Key();
    ~EkAnim2Key();
    EkAnim2Key(const EkAnim2Key&) = delete;
    EkAnim2Key& operator=(const EkAnim2Key&) = delete;

    // A new last vertex for the caller to fill.
    EkTransformVertex* AddVertex();

private:
    int capacity;
};
