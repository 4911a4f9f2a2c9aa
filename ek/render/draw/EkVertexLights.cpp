/*
 * Turns an object's linked chain of light records into parallel arrays that can be tested four at
 * a time. One pass over the chain counts the usable records, the arrays are then taken from the
 * arena, and a second pass fills them in the same order. Both passes must skip the same records,
 * or the fill would overrun the count.
 */
#include "ek/render/draw/EkVertexLights.h"

#include "ek/scene/lights/EkAffectingLight.h"
#include "ek/scene/util/EkArena.h"


const EkVertexLights* EkVertexLights::Pack(const EkAffectingLight* chain, EkArena& arena)
{
    EkVertexLights* pack = arena.Make<EkVertexLights>();
    int count = 0;
    for (const EkAffectingLight* a = chain; a; a = a->next)
        if (!a->offVertices)
            ++count;
    // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
    const int lanes = (count + 3) & ~3;
    float* values = arena.MakeArray<float>(size_t(lanes) * 4);
    float* ranges = arena.MakeArray<float>(size_t(lanes) * 2);
    unsigned* spots = arena.MakeArray<unsigned>(size_t(lanes) / 4);
    const EkAffectingLight** records = arena.MakeArray<const EkAffectingLight*>(size_t(lanes));
    if (count > 0 && (!values || !ranges || !spots || !records)) {
        pack->unpacked = true;
        return pack;
    }
    pack->count = count;
    pack->lanes = lanes;
    pack->x = values;
    pack->y = values + lanes;
    pack->z = values + 2 * lanes;
    pack->rangeSq = values + 3 * lanes;
    pack->range = ranges;
    pack->innerRange = ranges + lanes;
    pack->spots = spots;
    pack->records = records;
    for (int g = 0; g < lanes / 4; ++g)
        spots[g] = 0;
    int i = 0;
    for (const EkAffectingLight* a = chain; a; a = a->next) {
        if (a->offVertices)
            continue;
        pack->x[i] = a->cameraPos.x;
        pack->y[i] = a->cameraPos.y;
        pack->z[i] = a->cameraPos.z;
        pack->rangeSq[i] = a->rangeSq;
        pack->range[i] = a->range;
        pack->innerRange[i] = a->innerRange;
        // Light 6 sets bit 2 of group 1.
        if (a->spot)
            spots[i / 4] |= 1u << (i % 4);
        records[i] = a;
        ++i;
    }
    // Nothing lies within a range of 0.
    for (; i < lanes; ++i) {
        // A squared distance is never below 0, so the strict range test fails for these lanes and
        // their null records are not reached.
        pack->x[i] = pack->y[i] = pack->z[i] = pack->rangeSq[i] = 0.0f;
        pack->range[i] = pack->innerRange[i] = 0.0f;
        records[i] = nullptr;
    }
    return pack;
}
