/*
 * Stores a key's vertices in a growable array and frees the rest of the key chain along with the
 * key.
 */
#include "ek/scene/anim/EkAnim2Key.h"

#include "ek/scene/util/EkList.h"
#include "ek/scene/mesh/EkTransformVertex.h"

EkAnim2Key::EkAnim2Key() : next(nullptr), time(0.0f), vertexCount(0), vertices(nullptr), capacity(0) {}

EkAnim2Key::~EkAnim2Key()
{
    EkDeleteChain(next);
    delete[] vertices;
}

// Capacity goes 0, 8, 16, so a ninth vertex reallocates and pointers returned earlier dangle; fill
// each entry before adding the next.
EkTransformVertex* EkAnim2Key::AddVertex()
{
    if (vertexCount == capacity) {
        // Grows geometrically; the list links of the entries are not used.
        int grown = capacity ? capacity * 2 : 8;
        EkTransformVertex* bigger = new EkTransformVertex[grown];
        for (int i = 0; i < vertexCount; ++i) {
            bigger[i].x = vertices[i].x;
            bigger[i].y = vertices[i].y;
            bigger[i].z = vertices[i].z;
            bigger[i].index = vertices[i].index;
        }
        delete[] vertices;
        vertices = bigger;
        capacity = grown;
    }
    return &vertices[vertexCount++];
}
