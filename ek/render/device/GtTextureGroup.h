#pragma once

class GtTexture;
class GtTextureBank;
class GtTextureGroup;

// One group's hold on one texture; deleting it may delete the texture.
class GtTextureReference {
public:
    ~GtTextureReference();
    GtTextureReference(const GtTextureReference&) = delete;
    GtTextureReference& operator=(const GtTextureReference&) = delete;

    GtTexture* GetTexture() const { return texture; }
    // The same for a reference that may be null.
    static GtTexture* GetTexture(const GtTextureReference* ref) { return ref ? ref->texture : nullptr; }

protected:
    friend class GtTextureGroup;
    friend class GtTexture;
    GtTextureReference(GtTextureGroup* group, GtTexture* texture);

private:
    GtTextureReference* next = nullptr;  // in the group
    GtTextureReference* prev = nullptr;
    GtTextureGroup* group = nullptr;
    GtTextureReference* textureNext = nullptr;  // on the texture
    GtTextureReference* texturePrev = nullptr;
    GtTexture* texture = nullptr;
};

// One search directory of a group.
class GtTexturePath {
public:
    const char* GetDirectory() const { return directory; }
    GtTexturePath* GetNext() const { return next; }

protected:
    friend class GtTextureGroup;
    GtTexturePath(GtTextureGroup* group, const char* directory);
    ~GtTexturePath();
    GtTexturePath(const GtTexturePath&) = delete;
    GtTexturePath& operator=(const GtTexturePath&) = delete;

private:
    GtTexturePath* next = nullptr;
    GtTexturePath* prev = nullptr;
    GtTextureGroup* group = nullptr;
    char* directory = nullptr;
};

// One user's search directories and texture references (a scene, a font, a
// window, an object type), on a bank.
class GtTextureGroup {
public:
    explicit GtTextureGroup(GtTextureBank* bank);
    ~GtTextureGroup();
    GtTextureGroup(const GtTextureGroup&) = delete;
    GtTextureGroup& operator=(const GtTextureGroup&) = delete;

    // Appends a directory (printf-style, at most 1023 characters) unless
    // the same text, ignoring case, is already there.
    void AddSearchPath(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Finds, shares or loads the texture "name" (".gti", or ".tga" with tga)
    // and returns a new reference; null when no texture can be had.
    GtTextureReference* AddTexture(const char* name, bool noReduction, bool tga);
    // Deletes every reference of the group.
    void Flush();
    GtTextureReference* GetNextReference(GtTextureReference* previous) const;
    GtTexturePath* GetFirstSearchPath() const { return paths; }
    GtTextureBank* GetBank() const { return bank; }

private:
    friend class GtTextureReference;
    friend class GtTexturePath;

    GtTextureBank* bank;
    GtTextureReference* references = nullptr;
    GtTexturePath* paths = nullptr;
};
