#pragma once
#include "voengine/objects/scenery/placed/IaBreakable.h"

#include <memory>

class EkBlueprint;
class NfParticleConeBurst;

// A breakable window pane: it breaks like an ornament but drops nothing,
// and its pieces come from the shared shard scene
// ("Graphics\Effects\Objects\Shards\Shards.ekf", blueprint "shards" with
// the pieces "shard1".."shardN"), thrown out on the side the shot went to.
class IaWindowType : public IaBreakableType {
public:
    static constexpr int kSoundBreak = 3;
    static constexpr const char* kShardScene = "Graphics\\Effects\\Objects\\Shards\\Shards.ekf";

    explicit IaWindowType(NfDatabase* database);
    ~IaWindowType() override;
    bool Load() override;
    void Free() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;

    EkBlueprint* GetShardBlueprint() const { return m_blueprint; }

private:
    EkWorld* m_windowScratch = nullptr;
    EkBlueprint* m_blueprint = nullptr;
    bool m_windowLoaded = false;
};

class IaWindow : public IaBreakable {
public:
    IaWindow(NfUIDHeap* heap, NfMain* main, IaWindowType* type);
    ~IaWindow() override;

    // Refreshes fly the pieces; then as a breakable.
    void ProcessEvent(NfEvent* event) override;
    void OnShot(const IaShot& shot) override;
    void Shatter() override;

    // The way the pieces fly: the null's Z axis or its negation, whichever
    // the last shot went along (zero before any shot).
    EkCoord3d GetThrowDirection() const { return m_throw; }
    // The pieces of the shard scene this pane broke into (null until it
    // shatters); owned.
    EkNamedSrtNode* GetShardInstance() const { return m_instance; }
    int GetPieceCount() const { return m_pieces; }
    // The flying pieces (null before the pane shattered).
    NfParticleCluster* GetPieceCluster() const { return m_pieceCluster.get(); }

private:
    IaWindowType* m_windowType;
    EkNamedSrtNode* m_instance = nullptr;
    EkCoord3d m_throw;
    int m_pieces = 0;
    // Each piece flies as a particle that owns it.
    std::unique_ptr<NfParticleConeBurst> m_pieceBurst;
    std::unique_ptr<NfParticleCluster> m_pieceCluster;
};
