#pragma once
#include <string>
#include <vector>

class VoChunkContainer;

// One paint scheme of an aircraft: a folder of the aircraft's texture root
// whose textures the model is loaded with.
struct PaintCamouflage {
    std::string folder;
    // "<texture root>\<folder>\": the texture group's one search path.
    std::string searchPath;
};

// An aircraft of the paint room's model view, from its catalogue file.
struct PaintAircraft {
    std::string file;  // the ".object" file's name
    std::string name;  // "NAME"; the file's base name without one
    std::string nationality;
    std::string textureRoot;  // "TEXU" without its last two components
    std::string scene;        // "EKFF"
    std::string blueprint;    // "MESH"
    std::vector<PaintCamouflage> camouflages;
    int camouflage = 0;  // the current one
};

// The aircraft the paint room offers: one per ".object" file of the
// catalogue folder, each with the paint schemes found beside its model,
// newest listed first. Moving through them stops at either end.
class PaintAircraftCatalog {
public:
    static constexpr const char* kFolder = "Game\\Objects\\AirCrafts";
    // A folder of the texture root that holds textures, not a scheme.
    static constexpr const char* kTexturesFolder = "textures";

    // Lists the catalogue anew; false when it has no ".object" file.
    bool Build();
    // An entry from a read catalogue file; false for a file that is no
    // object, lacks TEXU, MESH or EKFF, or names a path that is not a safe
    // relative one.
    static bool ReadEntry(VoChunkContainer& file, const std::string& fileName, PaintAircraft* out);
    // TEXU cut at its second-to-last backslash: "A\B\C\D" gives "A\B", and
    // "Graphics\Models\Spitfire\Textures\" the model's folder. Empty when
    // fewer than three parts are left to cut.
    static std::string TextureRoot(const std::string& texu);
    // The folders of the texture root that are schemes (none beginning with
    // "." and not "textures"), each a safe relative path.
    static std::vector<PaintCamouflage> ListCamouflages(const std::string& textureRoot);

    int Count() const { return int(m_aircraft.size()); }
    const PaintAircraft* Get(int index) const;
    const PaintAircraft* GetCurrent() const { return Get(m_current); }
    int GetCurrentIndex() const { return m_current; }
    // False (nothing changes) at either end or by an unknown name.
    bool NextAircraft();
    bool PreviousAircraft();
    bool SelectAircraft(const std::string& name);
    bool NextCamouflage();
    bool PreviousCamouflage();
    bool SelectCamouflage(const std::string& folder);
    // Makes an index of the list current again (nothing outside it).
    void SetCurrent(int index);
    // Drops an aircraft whose model failed to load, for good.
    void Remove(int index);
    // For the tests' own catalogues.
    void Add(PaintAircraft aircraft);

private:
    std::vector<PaintAircraft> m_aircraft;
    int m_current = 0;
};
