#pragma once

class EkObject;

// A vertex position set by vertex animation; the head owns the list.
class EkTransformVertex {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    EkTransformVertex* next = nullptr;
    int index = 0; // the mesh vertex

    EkTransformVertex() = default;
    EkTransformVertex(float ax, float ay, float az, int i) : x(ax), y(ay), z(az), index(i) {}
    ~EkTransformVertex();
    EkTransformVertex(const EkTransformVertex&) = delete;
    EkTransformVertex& operator=(const EkTransformVertex&) = delete;

    // Appends a copy to the object's list.
    void AddToObject(EkObject& object);
};
