#pragma once
#include "ek/scene/file/EkChunkFields.h"
#include "ek/scene/math/EkCoord3d.h"

#include <string>
#include <unordered_map>
#include <vector>

class EkBspNode;
class EkBspNodePoly;
class EkBlueprint;
class EkBspTree;
class EkLight;
class EkMaterial;
class EkMesh;
class EkNamedSrtNode;
class EkNull;
class EkObject;
class EkRoom;
class EkSceneLoad;
class EkSrtNode;
class EkWorld;
class GtTexture;
class GtTextureGroup;
struct EkColorFlt;
struct EkColorFltA;
class EkName;

// The ".ekf" scene file reader behind EkRoom::LoadSceneEkf: reads the
// sections of one file into a room and its world and fills the load's
// index. Every length, count and index is checked against its chunk; a
// damaged file fails the stream (one log line) and Read returns false,
// after which the caller discards the load.
class EkSceneReader {
public:
    // Limits of what a file may ask for.
    static const int kMaxString = 1024;       // bytes of a string chunk
    static const int kMaxUserData = 65536;    // bytes of a null's user data
    static const int kMaxLimbs = 4096;        // limbs of a mesh or object
    static const int kMaxBspDepth = 4096;     // nested BSP nodes
    static const int kMaxNodeDepth = 256;     // parents above a node

    EkSceneReader(EkChunkFields& in, EkSceneLoad& load, GtTextureGroup* group, int flags,
                  void (*progress)(int, char*), const char* path);
    EkSceneReader(const EkSceneReader&) = delete;
    EkSceneReader& operator=(const EkSceneReader&) = delete;

    // The sections inside the root chunk (already open); then the BSP and
    // limb fix-ups. False when the file is damaged.
    bool Read();

    // Every corner of the mesh's polygons names one of its vertices;
    // otherwise the stream fails.
    static bool CornersFit(EkChunkFields& in, EkMesh& mesh);

private:
    struct Link {
        int child;
        int parent;
    };
    struct PolyFix {
        EkBspNodePoly* poly;
        int index;
        int object;
    };
    struct PendingLimbs {
        EkSrtNode* node; // an EkMesh or an EkObject of the scene
        int count;
    };
    // The file's reference numbers of one kind: the thing registered last
    // under a number, as the scene index would find it, in constant time,
    // so that a file of many links loads in time that grows with its size.
    template <class T> class RefIndex {
    public:
        void Add(int reference, T* thing) { things[reference] = thing; }
        T* Find(int reference) const
        {
            auto it = things.find(reference);
            return it == things.end() ? nullptr : it->second;
        }

    private:
        std::unordered_map<int, T*> things;
    };

    void Progress();
    void ReadRooms();
    void ReadRoom(EkRoom* room);
    void ReadMaterials();
    void ReadMaterial();
    void ReadBlueprints();
    void ReadMesh();
    void ReadVertex(EkMesh& mesh, int& limb);
    void ReadPolygon(EkMesh& mesh);
    void ReadBlueprintNull();
    void ReadBlueprintLight();
    // User data and limb index of a null record.
    void ReadNullChunks(EkNull* null);
    void ReadNodes();
    void ReadObject();
    void ReadNull();
    void ReadLight();
    void ReadLightChunks(EkLight* light);
    void ApplyLinks(bool blueprints);
    void ApplyFixes();
    void RebuildLimbs();

    // A BSP tree from the 0xF0C0 chunk that is open; NULL when damaged.
    EkBspNode* ReadBspTree();
    // Every 0xF0C0 child of the open chunk as a tree at the front of chain.
    void ReadBspChain(EkBspTree*& chain);
    // The open 0xF0C0 chunk as a tree at the front of chain.
    void ReadBspTreeInto(EkBspTree*& chain);
    // The open 0x4101 chunk as the mesh's dynamic BSP, unless it has one.
    void ReadDynamicBsp(EkMesh* mesh);

    // Record chunks: each opens the next chunk and reads it when the id
    // matches, otherwise the target keeps its value.
    std::string ReadString();
    bool ReadStringChunk(std::string& out);
    void ReadName(EkName& name, bool anyId);
    void ReadVector(EkCoord3d& v);
    void ReadColor(EkColorFlt& c);
    // The fourth float of a paint colour chunk, when the writer gave one.
    void ReadColor(EkColorFltA& c);
    void ReadTransform(EkSrtNode& node);
    void ReadCoord(EkCoord3d& v);
    GtTexture* Texture(const std::string& name);
    // A limb count followed by that many references.
    int ReadLimbCount();
    // A placed node by reference: nulls first, then objects, lights and
    // meshes (the scene index's order).
    EkNamedSrtNode* NodeByReference(int reference) const;
    // The node becomes the child of parent unless that would make a loop;
    // a hierarchy deeper than kMaxNodeDepth fails the file.
    void Attach(EkSrtNode* child, EkSrtNode* parent);

    EkChunkFields& in;
    EkSceneLoad& load;
    EkRoom* target;
    EkWorld* world;
    GtTextureGroup* group;
    int flags;
    void (*progress)(int, char*);
    std::string processing;
    std::vector<Link> links;
    std::vector<PolyFix> fixes;
    std::vector<PendingLimbs> limbs;
    RefIndex<EkRoom> roomRefs;
    RefIndex<EkMaterial> materialRefs;
    RefIndex<EkMesh> meshRefs;
    RefIndex<EkBlueprint> blueprintRefs;
    RefIndex<EkNull> nullRefs;
    RefIndex<EkObject> objectRefs;
    RefIndex<EkLight> lightRefs;
};
