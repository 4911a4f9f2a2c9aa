#pragma once
// The effect objects, built as blueprints: the shock-wave ring of the
// large and atomic explosions, two debris pieces, and the ricochet spark
// and water splash of bullet hits.
#include <string>

class EkWorld;
class GtTextureGroup;

namespace fxgen {

constexpr const char* kAbombFolder = "Graphics/Effects/Objects/Abomb";
constexpr const char* kAbombScene = "Graphics/Effects/Objects/Abomb/abomb.ekf";
constexpr const char* kDebrisFolder = "Graphics/Effects/Objects/Debris";
constexpr const char* kDebrisScene = "Graphics/Effects/Objects/Debris/debris.ekf";
constexpr const char* kRicochetFolder = "Graphics/Effects/Objects/Ricochet";
constexpr const char* kRicochetScene = "Graphics/Effects/Objects/Ricochet/Ricochet.ekf";

// "shockwave": a flat ring about the origin in the horizontal plane.
void BuildAbomb(EkWorld* world, GtTextureGroup* textures);
// "debris_1" (a broken block) and "debris_2" (a splinter).
void BuildDebris(EkWorld* world, GtTextureGroup* textures);
// "ricochet_1" (a star of sparks) and "splash_1" (a crown of water).
void BuildRicochet(EkWorld* world, GtTextureGroup* textures);

} // namespace fxgen
