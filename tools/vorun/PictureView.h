#pragma once
// A full-screen picture of 12 tiles ("<name>_<k>" in a folder of the data
// root) drawn on the render list behind the GUI, the cursor and the
// console.
#include "voengine/core/root/VoRoot.h"

class GtTextureBank;
class GtTextureGroup;
class GtTextureReference;

namespace vorun {

class PictureView : public NfRenderObject {
public:
    PictureView() = default;
    ~PictureView() override;

    // False when none of the tiles is found.
    bool Load(GtTextureBank* bank, const char* folder, const char* name);
    void Render(GtScreen* screen) override;

private:
    static constexpr int kTiles = 12;
    GtTextureGroup* m_group = nullptr;
    GtTextureReference* m_tiles[kTiles] = {};
};

} // namespace vorun
