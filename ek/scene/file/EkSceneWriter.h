#pragma once
#include <unordered_map>
#include <vector>

class EkBspNode;
class EkBspTree;
class EkChunkWriteStream;
class EkLight;
class EkMesh;
class EkName;
class EkNamedSrtNode;
class EkNull;
class EkObject;
class EkPolyPaint;
class EkRoom;
class EkSrtNode;
struct EkColorFlt;
struct EkCoord3d;

// The ".ekf" scene file writer behind EkRoom::SaveSceneEkf: the sections of
// a room, or of a whole world when given the world's own room, in the form
// EkSceneReader reads back. Every written entity gets a reference number of
// its own (by identity, from 1 in the order they are first named).
class EkSceneWriter {
public:
    explicit EkSceneWriter(EkChunkWriteStream& out);
    EkSceneWriter(const EkSceneWriter&) = delete;
    EkSceneWriter& operator=(const EkSceneWriter&) = delete;

    // Magic, version and the root chunk with its sections.
    void Write(EkRoom* room);

private:
    int Ref(const void* thing);
    // Nodes are numbered by their node part, whatever pointer names them.
    int Ref(const EkSrtNode* node) { return Ref(static_cast<const void*>(node)); }
    bool Saved(const EkRoom* room) const;

    void WriteRooms();
    void WriteMaterials();
    void WriteBlueprints();
    void WriteNodes();
    void WriteMesh(EkMesh* mesh);
    void WriteObject(EkObject* object);
    void WriteNull(EkNull* null);
    void WriteLight(EkLight* light);
    void WritePaint(EkPolyPaint* paint);
    // Name, reference, room and parent references and the transform of a
    // null or light record (left open).
    void NodeHeader(unsigned id, EkNamedSrtNode& node);
    // A 0x4501 limb table, when there are limbs.
    void Limbs(int count, EkNull* const* limbs);
    // BSP records (their code lives with the trees, in ek/collision).
    void WriteBspChain(unsigned id, EkBspTree* chain);
    void WriteBspTree(EkBspNode* root);
    // A 0x4101 with the first tree of the chain, when it has one.
    void WriteDynamicBsp(EkBspTree* chain);

    void Name(const EkName& name);
    void String(const char* text);
    void StringChunk(unsigned id, const char* text);
    void Color(const EkColorFlt& c);
    void Vector(const EkCoord3d& v);
    // World position, own scale and world rotation (matrix form).
    void Transform(EkSrtNode& node);
    void FlagChunk(unsigned id, bool value);

    EkChunkWriteStream& out;
    EkRoom* room;
    std::vector<EkRoom*> rooms; // the saved rooms
    std::unordered_map<const void*, int> refs;
};
