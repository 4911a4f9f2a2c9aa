/*
 * Saves one picture to path, from the window's own frame when it has one and otherwise from a
 * screen capture, converting it to RGB and writing it through a staged file.
 */
#include "FrameShot.h"

#include "platform/cli/StagedFile.h"

#include "ek/render/device/GtFormat.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/image/GtTga.h"
#include "platform/video/Window.h"

#include <cstdint>
#include <cstring>

namespace vorun {

bool WriteFrameShot(pl::Window& window, GtScreen* screen, const std::string& path, std::string* error)
{
    GtTga shot;
    int w = 0, h = 0;
    if (const uint32_t* frame = window.GetFrame(&w, &h)) {
        // The comma expression sets the message and then returns false.
        if (!shot.Create(w, h, GT_FMT_ARGB8888))
            return *error = "no memory for the picture", false;
        // Four bytes per pixel with no gap between rows: 640 x 480 copies 1228800 bytes. The casts
        // make the product size_t instead of int.
        std::memcpy(shot.GetImagePtr(0), frame, size_t(w) * size_t(h) * 4);
    } else if (!screen || !screen->Capture(&shot)) {
        return *error = "the screen gives no picture", false;
    }
    cli::StagedFile file;
    if (!file.Begin(path, error))
        return false;
    if (!shot.Convert(GT_FMT_RGB888, true) || !shot.Save(file.Path().c_str()))
        return *error = "cannot write the picture", false;
    return file.Commit(error);
}

} // namespace vorun
