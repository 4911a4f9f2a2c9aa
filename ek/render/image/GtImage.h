#pragma once
#include <cstdint>
#include <cstdio>
#include "ek/render/device/GtFormat.h"
#include "ek/scene/math/EkColorInt.h"

class KpFile;

// A rectangular picture in one of the GT_FMT formats, with an optional
// palette and up to nine mip levels, kept as separate blocks or merged into
// one. Level n is (width >> n) x (height >> n) pixels and
// (width * height * bits per pixel / 8) >> 2n bytes; rows are tightly packed,
// top row first.
class GtImage {
public:
    static constexpr int kMaxLevels = 9;
    // The most pixels a picture file may ask for (a 4096 x 4096 picture):
    // run-length packed pixels can ask for far more than their file holds.
    static constexpr int64_t kMaxFilePixels = int64_t(4096) * 4096;

    GtImage();
    virtual ~GtImage();
    GtImage(const GtImage&) = delete;
    GtImage& operator=(const GtImage&) = delete;

    // Writes a ".gti" file (subclasses write their own kind).
    virtual bool Save(const char* path);                                  // 0

    // One level of undefined pixels and, for palettised formats, a palette
    // of undefined entries. False for a format without pixels or a size that
    // is negative or too large.
    bool Create(int width, int height, GT_FMT format);
    void Free();

    GT_FMT GetFormat() const { return format; }
    int GetMipmapLevels() const { return levels; }
    int GetPaletteEntries() const { return paletteEntries; }
    uint32_t* GetPalettePtr() const { return palette; }
    int GetWidth(int level = 0) const;
    int GetHeight(int level = 0) const;
    uint8_t* GetImagePtr(int level = 0) const;
    int GetPixelSize() const;
    // Bytes of level n; for n < 0 the total of the first min(-n, levels).
    int GetImageSize(int level = 0) const;
    bool IsMerged() const { return merged; }

    static bool IsAlpha(GT_FMT format);
    bool IsAlpha() const { return IsAlpha(format); }

    void Merge();
    void Split();

    bool Convert(GT_FMT target, bool force);
    bool Convert(GT_FMT target, int colors, bool force);
    bool ConvertToARGB8888();
    bool ConvertTo(GT_FMT target, int colors);

    // Copies a rectangle of another picture into level 0, converting each
    // pixel; only the part that lies inside both pictures is copied.
    void CopyFrom(GT_FMT srcFormat, const void* src, int srcWidth, int srcHeight, int srcPitch,
                  int srcX, int srcY);

    uint32_t GetChecksum();
    GtImage* Duplicate() const;

    // Image processing.
    bool Optimize();
    bool Resize(int width, int height, bool filtered);
    int CreateMipmapLevels(int count);
    void Flip(bool horizontal, bool vertical);
    GtImage* Duplicate(int x0, int y0, int x1, int y1) const;

    // ".gti" files.
    static bool IsValid(const char* path);
    static uint32_t LoadChecksum(const char* path);
    bool LoadAs(const char* path, GT_FMT format, bool checksum, bool convert);
    bool SaveChecksum(const char* path);

    // The checksum as cached (0 = not computed); used by texture sharing.
    uint32_t GetCachedChecksum() const { return checksum; }

protected:
    int GetPaletteSize() const;
    static int GetPaletteSize(GT_FMT format);
    // A zeroed palette array for the format: never shorter than the
    // format's full table, so that no pixel index can reach past it.
    static uint32_t* NewPalette(GT_FMT format, int entries);

    static EkColorInt GetPixel(GT_FMT format, const void* data, int x, int y, int pitch);
    static void SetPixel(GT_FMT format, void* data, int x, int y, int pitch, EkColorInt color);

    // The same on ARGB8888 values (0xAARRGGBB).
    static uint32_t GetPixelValue(GT_FMT format, const void* data, int x, int y, int pitch);
    static void SetPixelValue(GT_FMT format, void* data, int x, int y, int pitch, uint32_t argb);

    uint32_t GetCRC() const;

    // Stream operations of the file readers and writers: little-endian reads
    // from the open reader (0 or nothing when none is open or the file
    // ends), writes to the open writer.
    uint32_t ReadInt();
    uint16_t ReadShort();
    uint8_t ReadChar();
    bool ReadBlock(void* buffer, int size);
    int GetPos();
    void SetPos(int position);
    int GetSize();
    void WriteInt(uint32_t value);
    void WriteShort(uint16_t value);
    void WriteChar(uint8_t value);
    void WriteBlock(const void* buffer, int size);
    void CopyInt();
    void CopyShort();
    void CopyChar();
    void CopyBlock(int size);

    // Opens the reader on a data file (cache, disk, packages); false when it
    // cannot be read.
    bool OpenReader(const char* path);
    void CloseReader();
    bool OpenWriter(const char* path);
    // Closes the writer; false when anything written to it was lost.
    bool CloseWriter();

    // Ends a save written to the temporary file: moves it over path when
    // everything was written, else removes it and leaves path alone. One log
    // line on failure.
    bool CommitFile(const char* temp, const char* path, bool written);
    // True for a readable ".gti" whose blocks all lie inside the file; one
    // log line otherwise (nothing for a file that is not there).
    static bool CheckGti(const char* path);
    // Writes a ".gti" at path, copying the blocks of an existing one.
    bool WriteGti(const char* path, bool imageBlock);

    // Byte size of level n of a picture of this size and format.
    static int64_t LevelBytes(int width, int height, GT_FMT format, int level);
    // Replaces the pixel data of level n (separate blocks only).
    void SetLevel(int level, uint8_t* data);
    // Takes over another image's contents, leaving it empty.
    void TakeFrom(GtImage& other);

    GT_FMT format;
    int levels;
    int paletteEntries;
    uint32_t* palette;
    int width;
    int height;
    bool merged;
    uint32_t checksum;
    uint8_t* level[kMaxLevels];
    KpFile* reader;
    FILE* writer;
    bool readFailed;   // the reader ran past the end of the file
    bool writeFailed;  // a write to the writer failed
};
