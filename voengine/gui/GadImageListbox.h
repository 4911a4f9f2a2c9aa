#pragma once
#include "voengine/gui/GadListbox.h"

#include <string>

// A framed list of the images of a directory, one entry per matching
// file (".tga" files as TGA, others as .gti).
class GadImageListbox : public GadListbox {
public:
    GadImageListbox(float x, float y, float w, float h, VoWindowCallback* callback, unsigned parentHandle);

    // Replaces the entries; the number of images listed.
    int ListImages(const char* dir, const char* pattern);
    // Selects the first image of that name (any case); whether one was.
    bool SelectImage(const char* name);

private:
    std::string m_dir;
    std::string m_pattern;
};
