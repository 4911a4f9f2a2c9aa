#pragma once
#include "ek/render/device/GtTypes.h"

class EkMaterial;
class EkWorld;
class GtTexture;

// A private world material that an engine object draws with: named, with
// the given blend mode, shading and texture, every other field at its
// default. The owner deletes it (which unlinks it from the world).
EkMaterial* EkCreateWorldMaterial(EkWorld* world, const char* name, GT_ALPHA alpha, bool gouraud, GtTexture* texture);
