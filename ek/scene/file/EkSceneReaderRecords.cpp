// The record chunks of scene files (strings, names, vectors, colours,
// transforms) and the reader's small helpers.
#include "ek/scene/file/EkSceneReader.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/nodes/EkName.h"
#include "ek/scene/file/EkSceneFormat.h"
#include "ek/scene/nodes/EkSrtNode.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

using namespace EkSceneFormat;

// Reads the small records that the section readers are built from, and holds the helpers that
// attach nodes, look up textures and report progress. Most record readers open the next chunk with
// Expect and close it again even when the id is wrong, so the stream stays in step;
// ReadStringChunk, ReadCoord and ReadLimbCount read from a chunk that the caller has open. Lengths
// and counts are checked against fixed limits and the bytes left, and a bad one fails the stream.
bool EkSceneReader::ReadStringChunk(std::string& out)
{
    out.clear();
    const int32_t n = in.Int();
    if (n == 0)
        return false;
    if (n < 0 || n > kMaxString || n > in.Left()) {
        in.Fail("string of %d bytes (at most %d, and %d left in its chunk)", n, kMaxString, in.Left());
        return false;
    }
    char text[kMaxString];
    if (!in.Bytes(text, n))
        return false;
    // The text ends at its first NUL, or with the chunk.
    size_t len = 0;
    while (len < size_t(n) && text[len])
        ++len;
    out.assign(text, len);
    return true;
}

std::string EkSceneReader::ReadString()
{
    std::string s;
    if (in.Expect(kString))
        ReadStringChunk(s);
    in.Close();
    return s;
}

void EkSceneReader::ReadName(EkName& name, bool anyId)
{
    // With anyId a chunk of another id is read as a name too, provided the stream is still valid.
    if (in.Expect(kName) || (anyId && in.Valid())) {
        std::string n, p;
        bool hasName = false, hasPrefix = false;
        if (in.Expect(kString))
            hasName = ReadStringChunk(n);
        in.Close();
        if (in.Expect(kString))
            hasPrefix = ReadStringChunk(p);
        in.Close();
        // A string chunk of length 0 gives a null name, while one holding just a NUL gives an
        // empty name.
        name.SetName(hasName ? n.c_str() : nullptr);
        name.SetPrefix(hasPrefix ? p.c_str() : nullptr);
    }
    in.Close();
}

void EkSceneReader::ReadCoord(EkCoord3d& v)
{
    v.x = in.Float();
    v.y = in.Float();
    v.z = in.Float();
}

void EkSceneReader::ReadVector(EkCoord3d& v)
{
    if (in.Expect(kVector))
        ReadCoord(v);
    in.Close();
}

void EkSceneReader::ReadColor(EkColorFlt& c)
{
    if (in.Expect(kColor)) {
        c.r = in.Float();
        c.g = in.Float();
        c.b = in.Float();
    }
    in.Close();
}

void EkSceneReader::ReadColor(EkColorFltA& c)
{
    if (in.Expect(kColor)) {
        c.r = in.Float();
        c.g = in.Float();
        c.b = in.Float();
        if (in.Left() >= 4)
            c.a = in.Float();
    }
    in.Close();
}

void EkSceneReader::ReadTransform(EkSrtNode& node)
{
    // Starts from the present position, so a missing vector chunk leaves the node where it is.
    EkCoord3d pos = node.localPos;
    ReadVector(pos);
    node.localPos = pos;
    node.nodeScale = in.Float();
    if (in.Expect(kRotation)) {
        const int form = in.Open();
        if (form == int(kMatrix)) {
            EkMatrixRot m;
            ReadVector(m.row0);
            ReadVector(m.row1);
            ReadVector(m.row2);
            // The rows are world rows and carry the world scale; the
            // matrix must say so, or children, radii and collision in the
            // node's frame come out wrong by that scale.
            const float scale = std::sqrt(m.row0.LengthSq());
            // A first row of (0, 2, 0) gives scale 2 and invScaleSq 0.25. The bounds keep the
            // square and its inverse within float range; a zero row or a NaN fails the test and
            // gets 1.
            if (scale > 1e-15f && scale < 1e15f) {
                m.scale = scale;
                m.invScaleSq = 1.0f / (scale * scale);
            } else {
                m.scale = 1.0f;
                m.invScaleSq = 1.0f;
            }
            node.SetMatrixRotation();
            node.localRot = m;
        } else if (form == int(kVector)) {
            node.SetAxisRotation();
            node.axisRot.x = in.Float();
            node.axisRot.y = in.Float();
            node.axisRot.z = in.Float();
        }
        // A negative form means that no inner chunk was opened, and closing one here would close
        // kRotation too early.
        if (form >= 0)
            in.Close();
    }
    in.Close();
    // The fields above were written directly, so the node has to be told.
    node.NotifyChange();
}

GtTexture* EkSceneReader::Texture(const std::string& name)
{
    if (!group || name.empty())
        return nullptr;
    return GtTextureReference::GetTexture(group->AddTexture(name.c_str(), false, false));
}

int EkSceneReader::ReadLimbCount()
{
    const int32_t n = in.Int();
    // The references are only checked for room, not read: a count of 3 needs 12 bytes left.
    if (n < 0 || n > kMaxLimbs || int64_t(n) * 4 > in.Left()) {
        in.Fail("limb count %d (at most %d, each with its reference)", n, kMaxLimbs);
        return 0;
    }
    return n;
}

void EkSceneReader::Attach(EkSrtNode* child, EkSrtNode* parent)
{
    if (!child || !parent)
        return;
    // A file may link nodes into a loop; such a link is not made.
    int above = 0;
    // Counts parent and its ancestors. Meeting child on the way, or child being parent itself,
    // drops the link without failing the file.
    for (EkSrtNode* n = parent; n; n = n->parent, ++above)
        if (n == child)
            return;
    // Transforms are brought up to date along the whole chain of parents,
    // so the chains a file can build are kept short.
    int below = 0;
    std::vector<std::pair<EkSrtNode*, int>> pending{{child, 0}};
    // Finds the longest chain below child and stops as soon as the limit is passed. With 3 nodes
    // from parent upwards and 2 levels below child, the chain is 3 + 1 + 2 = 6 nodes.
    while (!pending.empty() && above + 1 + below <= kMaxNodeDepth) {
        const auto [n, depth] = pending.back();
        pending.pop_back();
        below = depth > below ? depth : below;
        for (EkSrtNode* c = n->firstChild; c; c = c->nextSibling)
            pending.emplace_back(c, depth + 1);
    }
    if (above + 1 + below > kMaxNodeDepth) {
        in.Fail("node hierarchy deeper than %d", kMaxNodeDepth);
        return;
    }
    child->SetParent(parent);
    parent->noDescend = false;
}

void EkSceneReader::Progress()
{
    if (!progress)
        return;
    const int size = in.Size();
    // The product needs 64 bits: at position 30,000,000 it is 3,000,000,000, too large for a
    // 32-bit int.
    const int percent = size > 0 ? int(int64_t(in.Position()) * 100 / size) : 0;
    progress(percent, &processing[0]);
}
