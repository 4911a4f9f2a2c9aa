#pragma once
#include "Picture.h"

#include <string>
#include <vector>

// Helpers shared by the front end's pictures.
namespace frontgen {

// Creates the folder (and its parents); reports a failure.
bool MakeFolder(const std::string& dir);
// Writes part of a picture as a ".gti" texture; reports a failure.
bool SaveGti(const Picture& pic, const std::string& path, int x, int y, int w, int h, bool alpha);
// Writes a whole picture as an uncompressed 24-bit ".tga".
bool SaveTga(const Picture& pic, const std::string& path);
// A picture of that size with every pixel transparent.
Picture Transparent(int w, int h);
// Copies the opaque pixels of layer over pic.
void Over(Picture& pic, const Picture& layer);
// Layer pixels made brighter and warmer, with a glowing rim around them:
// the highlight of an object.
Picture Glow(const Picture& layer);
std::vector<Point> Rect(float x, float y, float w, float h);
std::vector<Point> Ellipse(float cx, float cy, float rx, float ry, int corners = 32);
// Text centred on x.
void CentredText(Picture& pic, int cx, int y, int scale, const std::string& text, uint32_t argb);

} // namespace frontgen
