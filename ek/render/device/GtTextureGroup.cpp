/*
 * Finds textures by name along a group's search directories and hands out references that share
 * them. A reference sits in two lists at once, its group's and its texture's, and the last one to
 * leave a texture deletes it. AddTexture looks for a loaded texture with the same file name, then
 * for one with the same checksum, and only then asks the bank for a new one.
 */
#include "ek/render/device/GtTextureGroup.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "ek/render/image/GtText.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureBank.h"

GtTextureReference::GtTextureReference(GtTextureGroup* owner, GtTexture* target) : group(owner), texture(target)
{
    next = group->references;
    if (next)
        next->prev = this;
    group->references = this;
    textureNext = texture->references;
    if (textureNext)
        textureNext->texturePrev = this;
    texture->references = this;
}

GtTextureReference::~GtTextureReference()
{
    // Without a predecessor the reference should be the head; the head is compared before it is
    // moved, so a list that starts elsewhere is left alone.
    if (prev)
        prev->next = next;
    else if (group && group->references == this)
        group->references = next;
    if (next)
        next->prev = prev;
    if (!texture)
        return;
    if (texturePrev)
        texturePrev->textureNext = textureNext;
    else if (texture->references == this)
        texture->references = textureNext;
    if (textureNext)
        textureNext->texturePrev = texturePrev;
    // Tested after the unlinking, so an empty list means that no other group holds the texture.
    if (!texture->references)
        delete texture;
}

// Appended at the tail, since AddTexture searches the directories in list order and the earlier
// one wins. The loop leaves prev at the last path, or null when this is the first.
GtTexturePath::GtTexturePath(GtTextureGroup* owner, const char* dir) : group(owner)
{
    directory = GtCopyText(dir);
    GtTexturePath** link = &group->paths;
    while (*link) {
        prev = *link;
        link = &(*link)->next;
    }
    *link = this;
}

GtTexturePath::~GtTexturePath()
{
    if (prev)
        prev->next = next;
    else if (group->paths == this)
        group->paths = next;
    if (next)
        next->prev = prev;
    delete[] directory;
}

GtTextureGroup::GtTextureGroup(GtTextureBank* owner) : bank(owner) {}

GtTextureGroup::~GtTextureGroup()
{
    // Releases the references, and with them the textures nobody else holds, while the bank is
    // still there to unlink them from.
    Flush();
    while (paths)
        delete paths;
}

void GtTextureGroup::AddSearchPath(const char* format, ...)
{
    char dir[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(dir, sizeof dir, format, args);
    va_end(args);
    // Folders are named with or without a closing separator; one is put
    // between the folder and each texture's name.
    for (size_t n = std::strlen(dir); n > 1 && (dir[n - 1] == '\\' || dir[n - 1] == '/'); --n)
        dir[n - 1] = 0;
    // Compared after the trimming, so "maps/" and "MAPS" count as one directory.
    for (GtTexturePath* p = paths; p; p = p->next)
        if (strcasecmp(p->directory, dir) == 0)
            return;
    new GtTexturePath(this, dir);
}

void GtTextureGroup::Flush()
{
    // Each destructor moves the head on to the next reference, which ends the loop.
    while (references)
        delete references;
}

GtTextureReference* GtTextureGroup::GetNextReference(GtTextureReference* previous) const
{
    return previous ? previous->next : references;
}

GtTextureReference* GtTextureGroup::AddTexture(const char* name, bool noReduction, bool tga)
{
    if (!name || !bank)
        return nullptr;
    std::string found;
    std::string last;
    for (GtTexturePath* p = paths; p; p = p->next) {
        std::string candidate = std::string(p->directory) + "\\" + name + (tga ? ".tga" : ".gti");
        // Loaded textures are compared before the disk is touched, so a repeated request costs no
        // file access.
        for (GtTexture* t = bank->GetNextTexture(nullptr); t; t = bank->GetNextTexture(t))
            if (t->fileName && strcasecmp(t->fileName, candidate.c_str()) == 0)
                return new GtTextureReference(this, t);
        last = candidate;
        // A file that is not valid yet is asked for through the bank's callback and then tested
        // again, as the callback's answer alone does not prove that a usable file is there.
        if (!tga && (GtImage::IsValid(candidate.c_str()) ||
                     (bank->RequestFile(candidate.c_str()) && GtImage::IsValid(candidate.c_str())))) {
            found = candidate;
            break;
        }
    }
    GtTexture* texture = nullptr;
    if (found.empty()) {
        if (!tga || last.empty())
            return nullptr;
        texture = bank->AddTexture(name, last.c_str(), noReduction);
    } else {
        uint32_t crc = GtImage::LoadChecksum(found.c_str());
        if (crc == 0)
            return nullptr;
        // The same picture under another name or directory has the same checksum, so it is shared
        // instead of loaded twice.
        for (GtTexture* t = bank->GetNextTexture(nullptr); t; t = bank->GetNextTexture(t))
            if (t->GetChecksum() == crc)
                return new GtTextureReference(this, t);
        texture = bank->AddTexture(name, found.c_str(), noReduction);
    }
    return texture ? new GtTextureReference(this, texture) : nullptr;
}
