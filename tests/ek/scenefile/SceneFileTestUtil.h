#pragma once
#include "ek/render/image/GtImage.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/EkSceneTestUtil.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace scenetest {

using ::TempFolder;

// A root with one world, deleted together.
struct TestWorld {
    EkRoot root;
    EkWorld* world;
    TestWorld() : world(new EkWorld(&root)) {}
};

// Writes a small ".gti" picture named name.gti into dir.
inline bool WriteTexture(const std::string& dir, const char* name, uint32_t argb = 0xff808080u)
{
    GtImage image;
    if (!image.Create(4, 4, GT_FMT_ARGB8888))
        return false;
    uint32_t* p = reinterpret_cast<uint32_t*>(image.GetImagePtr());
    for (int i = 0; i < 16; ++i)
        p[i] = argb;
    return image.Save((dir + "/" + name + ".gti").c_str());
}

// A texture group that finds the textures of one folder.
struct Textures {
    GtTextureBank bank;
    GtTextureGroup group{&bank};
    explicit Textures(const std::string& dir) { group.AddSearchPath("%s", dir.c_str()); }
};

// Little-endian bytes with nested chunks whose lengths are patched when
// they end: scene files assembled by hand, independent of the writer.
class Bytes {
public:
    std::vector<unsigned char> b;

    Bytes& U8(unsigned v)
    {
        b.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    Bytes& U16(unsigned v)
    {
        ektest::PutU16(b, v);
        return *this;
    }
    Bytes& I32(int32_t v)
    {
        ektest::PutU32(b, uint32_t(v));
        return *this;
    }
    Bytes& F32(float v)
    {
        ektest::PutF32(b, v);
        return *this;
    }
    Bytes& Raw(const void* p, size_t n)
    {
        const unsigned char* c = static_cast<const unsigned char*>(p);
        b.insert(b.end(), c, c + n);
        return *this;
    }
    Bytes& Begin(unsigned id)
    {
        open.push_back(b.size());
        U16(id);
        return I32(0);
    }
    Bytes& End()
    {
        const size_t start = open.back();
        open.pop_back();
        const uint32_t len = uint32_t(b.size() - start);
        for (int i = 0; i < 4; ++i)
            b[start + 2 + i] = static_cast<unsigned char>(len >> (8 * i));
        return *this;
    }
    // 0xF020: length with the NUL, the characters, the NUL; NULL: length 0.
    Bytes& Str(const char* s)
    {
        Begin(0xF020);
        if (s) {
            const int32_t n = int32_t(strlen(s)) + 1;
            I32(n);
            Raw(s, size_t(n));
        } else {
            I32(0);
        }
        return End();
    }
    Bytes& Name(const char* name, const char* prefix = nullptr) { return Begin(0xF010).Str(name).Str(prefix).End(); }
    Bytes& Vec(float x, float y, float z) { return Begin(0xF040).F32(x).F32(y).F32(z).End(); }
    Bytes& Col(float r, float g, float b_) { return Begin(0xF030).F32(r).F32(g).F32(b_).End(); }
    // 0xF070 with the identity matrix.
    Bytes& Identity()
    {
        return Begin(0xF070).Begin(0xF050).Vec(1, 0, 0).Vec(0, 1, 0).Vec(0, 0, 1).End().End();
    }
    // Node header tail: position, scale, identity rotation.
    Bytes& At(float x, float y, float z) { return Vec(x, y, z).F32(1.0f).Identity(); }
    // Magic and version of a scene file.
    Bytes& Header()
    {
        Raw("EkFf", 4);
        return I32(int32_t(0x98092901u));
    }

private:
    std::vector<size_t> open;
};

} // namespace scenetest
