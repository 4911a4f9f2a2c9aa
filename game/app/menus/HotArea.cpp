/*
 * Runs one clickable area, either a rectangle or the pixels of one value in a mask. PostEvent
 * filters an event, applies it at once to images and sounds and queues it; DeliverEvents later
 * offers the queue to the listener, and ExpireEvents drops what has grown too old. Areas joined by
 * LinkRadio form a doubly linked chain, along which a press in one cancels the others.
 */
#include "app/menus/HotArea.h"

#include "app/menus/ImageMapPanel.h"
#include "app/menus/ImageMapScreen.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/sound/VoSound.h"

#include <cassert>
#include <cmath>

HotArea::HotArea(ImageMapScreen* screen, int id, float x, float y, float w, float h, ImageMapPanel* listener)
    : m_screen(screen), m_id(id), m_x(x), m_y(y), m_w(w), m_h(h), m_listener(listener)
{
    assert(screen);
}

// The mask must hold kMaskWidth * kMaskHeight bytes, row by row, because HitTest reads any
// position in that range.
HotArea::HotArea(ImageMapScreen* screen, int id, const unsigned char* mask, int maskValue, ImageMapPanel* listener)
    : m_screen(screen), m_id(id), m_mask(mask), m_maskValue(maskValue), m_listener(listener)
{
    assert(screen);
}

HotArea::~HotArea()
{
    // Stops the voices the sample lists, not just the one whose handle the area keeps.
    for (Sound& s : m_sounds)
        if (s.sample)
            for (NfSound* voice = s.sample->GetNextSound(nullptr); voice; voice = s.sample->GetNextSound(voice))
                voice->Stop(false);
    // Joins the two neighbours to each other, so that neither keeps a pointer to the destroyed
    // area and the rest of the group stays linked.
    if (m_radioPrev)
        m_radioPrev->m_radioNext = m_radioNext;
    if (m_radioNext)
        m_radioNext->m_radioPrev = m_radioPrev;
}

void HotArea::SetKeyEvents(int code, int pressEvent, int releaseEvent)
{
    if (code < 0 || code >= 256)
        return;
    // A press event of 0 means no shortcut, since PostEvent looks for nonzero entries.
    m_keyPress[code] = pressEvent;
    m_keyRelease[code] = releaseEvent;
}

void HotArea::AddImageByName(float x, float y, const char* name, int showOn, int hideOn, const char* second)
{
    GtTextureGroup* group = m_screen->GetTextureGroup();
    if (!group || !name)
        return;
    Image image;
    image.texture = group->AddTexture(name, true, false);
    if (second && m_screen->GetVariant() == IMAGEMAP_VARIANT::HouseEditor)
        image.second = group->AddTexture(second, true, false);
    if (!image.texture && !image.second)
        return;
    image.name = name;
    // The second name is kept in each variant, so ShowImage finds the image by it even where no
    // second texture was loaded.
    image.secondName = second ? second : "";
    image.x = x, image.y = y;
    image.showOn = showOn, image.hideOn = hideOn;
    m_images.push_back(image);
}

void HotArea::AddSound(NfSample* sample, int playOn, int stopOn)
{
    if (!sample)
        return;
    Sound s;
    s.sample = sample;
    s.playOn = playOn, s.stopOn = stopOn;
    m_sounds.push_back(s);
}

void HotArea::AddSoundByName(const char* name, int playOn, int stopOn)
{
    if (NfSampleBank* bank = m_screen->GetSampleBank())
        AddSound(bank->AddSample(name), playOn, stopOn);
}

bool HotArea::ShowImage(const char* name)
{
    if (!name) {
        for (Image& image : m_images)
            image.visible = false;
        return true;
    }
    // The others are hidden only once a match is found, so an unknown name leaves the picture
    // unchanged. With duplicate names the first image is shown.
    for (Image& image : m_images) {
        if (image.name == name || (!image.secondName.empty() && image.secondName == name)) {
            for (Image& other : m_images)
                other.visible = false;
            image.visible = true;
            return true;
        }
    }
    return false;
}

void HotArea::LinkRadio(HotArea* other)
{
    if (m_screen->GetVariant() != IMAGEMAP_VARIANT::PaintRoom || !other || other == this || InRadioGroup())
        return;
    // Inserted directly after other: with A linked to B, adding C to A gives A, C, B.
    m_radioPrev = other;
    m_radioNext = other->m_radioNext;
    if (m_radioNext)
        m_radioNext->m_radioPrev = this;
    other->m_radioNext = this;
}

bool HotArea::HitTest(float x, float y) const
{
    if (m_mask) {
        // Only inside the mask's frame: a pointer beyond its edges would
        // read another row or past the end.
        if (!(x >= 0.0f && y >= 0.0f && x < float(kMaskWidth) && y < float(kMaskHeight)))
            return false;
        // Coordinates are truncated to whole pixels: (3.7, 2.2) reads byte 2 * kMaskWidth + 3.
        return m_mask[unsigned(y) * unsigned(kMaskWidth) + unsigned(x)] == m_maskValue;
    }
    // The left and top edges belong to the area, the right and bottom ones do not, so areas that
    // touch never both claim a point.
    return m_x <= x && x < m_x + m_w && m_y <= y && y < m_y + m_h;
}

void HotArea::PostEvent(int event, float time, bool forced)
{
    const IMAGEMAP_VARIANT variant = m_screen->GetVariant();
    const bool guarded = variant != IMAGEMAP_VARIANT::MainMenu;
    if (!m_enabled)
        return;
    if (event == HOTAREA_ENTER && m_inside)
        return;
    if (guarded) {
        // A release counts only after a press that this area took, so a button pressed elsewhere
        // and let go here does nothing.
        if ((event == HOTAREA_RELEASE && !m_leftPressed) || (event == HOTAREA_RRELEASE && !m_rightPressed))
            return;
        // forced lifts just the shortcut check; the tests above it still apply.
        if (!forced) {
            // A held key shortcut of this area keeps every other event out.
            for (int code = 0; code < 256; ++code)
                if (m_keyPress[code] && m_screen->IsKeyDown(code) && event != m_keyPress[code])
                    return;
        }
    }
    // Hiding is tested after showing, so an image with the same event for both ends up hidden. A
    // cancel also hides images that name another hide event; in HouseEditor those with
    // HOTAREA_NONE stay.
    for (Image& image : m_images) {
        if (image.showOn == event)
            image.visible = true;
        if (image.hideOn == event)
            image.visible = false;
        else if (event == HOTAREA_CANCEL &&
                 (variant != IMAGEMAP_VARIANT::HouseEditor || image.hideOn != HOTAREA_NONE))
            image.visible = false;
    }
    for (Sound& s : m_sounds) {
        if (s.playOn == event) {
            // The old voice is stopped first because the entry holds a single handle; once that is
            // overwritten, the area could no longer stop it by handle.
            NfSound::Stop(s.sample->GetSoundByHandle(s.voice), false);
            s.voice = s.sample->CreateSound(false);
            NfSound* voice = s.sample->GetSoundByHandle(s.voice);
            NfSound::SetVolume(voice, 1.0f);
            NfSound::Play(voice, false);
        }
        if (s.stopOn == event) {
            NfSound::Stop(s.sample->GetSoundByHandle(s.voice), false);
            s.voice = 0;
        }
    }
    const EkCoord2d pointer = m_screen->GetMousePos();
    // The pointer is stored with the event, so that GetEventX and GetEventY give the listener the
    // place where it happened, even if the pointer has moved by delivery.
    m_queue.push_back({event, time, pointer.x, pointer.y});
    if (event == HOTAREA_RELEASE || event == HOTAREA_CANCEL)
        m_leftPressed = false;
    if (event == HOTAREA_RRELEASE || event == HOTAREA_RCANCEL)
        m_rightPressed = false;
    // Runs after the press itself is queued, so the double event follows it. The time is renewed
    // on a double press too: three quick presses give two doubles.
    auto press = [&](float* last, bool* pressed, int doubled, int cancel) {
        if (time - *last <= kDoublePress)
            m_queue.push_back({doubled, time, pointer.x, pointer.y});
        *last = time;
        *pressed = true;
        // Both directions are walked because this area may stand anywhere in the chain. A cancel
        // does not reach the press step, so the areas cannot cancel each other in a loop.
        for (HotArea* a = m_radioNext; a; a = a->m_radioNext)
            a->PostEvent(cancel, 0.0f, false);
        for (HotArea* a = m_radioPrev; a; a = a->m_radioPrev)
            a->PostEvent(cancel, 0.0f, false);
    };
    if (event == HOTAREA_PRESS)
        press(&m_lastLeft, &m_leftPressed, HOTAREA_DOUBLE, HOTAREA_CANCEL);
    else if (event == HOTAREA_RPRESS)
        press(&m_lastRight, &m_rightPressed, HOTAREA_RDOUBLE, HOTAREA_RCANCEL);
}

// An accepted event is removed; a refused one stays queued and is offered again on the next call.
// PostEvent appends at the end, so index i still names the delivered event when the listener has
// posted more.
void HotArea::DeliverEvents()
{
    if (!m_listener)
        return;
    for (size_t i = 0; i < m_queue.size();) {
        // A copy: the listener may post more events to this queue.
        const Event event = m_queue[i];
        m_delivering = &event;
        const bool accepted = m_listener->AreaEvent(m_id, event.type);
        // Cleared before the local copy goes away; from then on the position getters read the live
        // pointer.
        m_delivering = nullptr;
        if (accepted)
            m_queue.erase(m_queue.begin() + long(i));
        else
            ++i;
    }
}

float HotArea::GetEventX() const { return m_delivering ? m_delivering->x : m_screen->GetMousePos().x; }

float HotArea::GetEventY() const { return m_delivering ? m_delivering->y : m_screen->GetMousePos().y; }

void HotArea::ExpireEvents(float now)
{
    for (size_t i = 0; i < m_queue.size();) {
        // An event posted at 2.0 stays until now exceeds 2.4. Cancels passed along a radio chain
        // carry time 0 and so go at the first expiry after 0.4.
        if (m_queue[i].time + 0.4f < now)
            m_queue.erase(m_queue.begin() + long(i));
        else
            ++i;
    }
}

void HotArea::DrawImages(GtScreen* screen) const
{
    for (const Image& image : m_images) {
        if (!image.visible)
            continue;
        // A disabled area shows the second picture where one was loaded, otherwise the normal one.
        GtTextureReference* ref = (!m_enabled && image.second) ? image.second : image.texture;
        if (GtTexture* t = GtTextureReference::GetTexture(ref))
            screen->Blit(t, image.x, image.y);
    }
}
