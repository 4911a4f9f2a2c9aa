#pragma once
class EkWorld;
class GtTextureGroup;

namespace housegen {

// The pieces a window pane breaks into: blueprint "shards" with the pieces
// "shard1".."shard8" spread over a pane of 8 by 5 around its centre.
constexpr const char* kShardsScene = "Graphics/Effects/Objects/Shards/Shards.ekf";
constexpr const char* kShardsFolder = "Graphics/Effects/Objects/Shards";
constexpr int kShardPieces = 8;

void BuildShards(EkWorld* w, GtTextureGroup* g);

} // namespace housegen
