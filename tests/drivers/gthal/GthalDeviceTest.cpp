// The module and the device: loading, adapters, modes, options.
#include "GthalTestUtil.h"

#include "platform/sys/MessageBox.h"
#include "platform/sys/Module.h"

#include <string>

using namespace pl::d3d;

using GthalDeviceScreen = HalTest;

namespace {

// The callback is a plain function pointer, so the lambda captures nothing and reaches the vector
// through the user pointer. It returns true to keep the enumeration going, and the names come back
// in the device's own order.
std::vector<std::string> Cards(GtDevice* device)
{
    std::vector<std::string> names;
    device->EnumCards([](const char* name, void* user) {
        static_cast<std::vector<std::string>*>(user)->push_back(name);
        return true;
    }, &names);
    return names;
}

// Copies each mode by value, so the result does not depend on the pointer handed to the callback.
// The order is the device's listing order, which the tests compare against.
std::vector<GtResolution> Modes(GtDevice* device)
{
    std::vector<GtResolution> modes;
    device->EnumResolutions([](GtResolution* mode, void* user) {
        static_cast<std::vector<GtResolution>*>(user)->push_back(*mode);
        return true;
    }, &modes, 0);
    return modes;
}

// Takes over the message box handler for its own lifetime, so a failing open records its text here
// instead of stopping for an answer. The object registers its own address as the user pointer, so
// it must stay where it is until the destructor puts the previous handler and its user pointer
// back.
class Boxes {
public:
    Boxes() { previous = pl::SetMessageBoxHandler(&Handler, this, &previousUser); }
    ~Boxes() { pl::SetMessageBoxHandler(previous, previousUser); }
    std::vector<std::string> texts;

private:
    // Static because the hook takes a plain function; user is the Boxes object the constructor
    // registered.
    static int Handler(const char*, const char* text, unsigned, void* user)
    {
        static_cast<Boxes*>(user)->texts.push_back(text);
        return pl::IdOk;
    }
    pl::MessageBoxHandler previous;
    // This initialiser runs before the constructor body, so the value stored through the pointer
    // there is not overwritten.
    void* previousUser = nullptr;
};

// The platform's module suffix is appended, so the same name works for the direct open by full
// path and for the engine's loader, which gets it bare.
const std::string kModule = std::string("gthal") + pl::ModuleSuffix();

} // namespace

// The module through the engine's loader: exports, the default adapter,
// its options and modes, and a headless screen.
TEST(GthalModule, LoadsThroughTheEngineLoader)
{
    D3dScope scope;
    void* module = pl::ModuleOpen((pl::ProgramDir() + "/" + kModule).c_str());
    ASSERT_NE(module, nullptr);
    // A data export's symbol is the address of the data itself: dllVer is read through it as a
    // 32-bit integer, while dllName has to be the characters themselves and not a pointer to them.
    EXPECT_EQ(*static_cast<const int32_t*>(pl::ModuleSymbol(module, "dllVer")), 59);
    EXPECT_STREQ(static_cast<const char*>(pl::ModuleSymbol(module, "dllName")), "Direct3D");
    EXPECT_NE(pl::ModuleSymbol(module, "dllCreate"), nullptr);
    // The direct handle is given back first; GtOpenDevice below loads the module on its own.
    pl::ModuleClose(module);

    pl::Window window;
    ASSERT_TRUE(window.Create("gthal", 640, 480, false));
    Boxes boxes;
    GtDevice* device = GtOpenDevice(kModule.c_str(), &window, "Vorlane Software Rasterizer");
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(Cards(device), std::vector<std::string>{"Vorlane Software Rasterizer"});
    EXPECT_TRUE(device->CanAutoDisable());
    GtOption* quality = device->GetOptions();
    ASSERT_NE(quality, nullptr);
    EXPECT_STREQ(quality->name, "Texture Quality");
    GtOption* bilinear = quality->GetNext();
    ASSERT_NE(bilinear, nullptr);
    EXPECT_STREQ(bilinear->name, "Bilinear interpolation");
    EXPECT_EQ(bilinear->type, GT_TYPE_BOOL);
    EXPECT_TRUE(bilinear->value.b);
    EXPECT_EQ(bilinear->GetNext(), nullptr);

    int formats[16];
    EXPECT_EQ(device->GetTextureFormats(formats, 16), 0);   // no screen yet
    GtScreen* screen = device->CreateScreen(device->FindResolution(640, 480, 32), &window);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->width, 640);
    EXPECT_EQ(screen->fheight, 480.0f);
    // Ascending by bit count: 565, 4444 and 1555 in enumeration order, then
    // ARGB8888 (32-bit RGB without alpha has no id).
    ASSERT_EQ(device->GetTextureFormats(formats, 16), 4);
    EXPECT_EQ(std::vector<int>(formats, formats + 4),
              (std::vector<int>{GT_FMT_RGB565, GT_FMT_ARGB4444, GT_FMT_ARGB1555, GT_FMT_ARGB8888}));
    // The second argument caps the result: four formats are available, room for two is offered,
    // and two are returned.
    EXPECT_EQ(device->GetTextureFormats(formats, 2), 2);
    screen->ScreenClear();
    screen->ScreenFlip();
    EXPECT_EQ(window.GetPresentCount(), 1u);
    delete screen;
    device->statistics = new GtStatistics;
    device->Release(nullptr);
    // Screen and device are both gone here, so a reference either one failed to release would show
    // as a count above zero.
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_EQ(window.GetWidth(), 640);
    EXPECT_FALSE(window.IsFullscreen());
}

TEST(GthalModule, NoUsableAdapterFailsTheCreate)
{
    D3dScope scope;
    // Three ways to end up without an adapter: an empty list, an enumeration that fails, and a
    // lone adapter without 3D hardware. The caller must see the same thing each time: a null
    // device, one message box and no live objects.
    for (int variant = 0; variant < 3; ++variant) {
        if (variant == 0) {
            SetAdapters({});
        } else if (variant == 1) {
            SetEnumerationFails(true);
        } else {
            // A copy of the default adapter with one field changed, so its name still matches the
            // one asked for and only the missing 3D hardware can fail the open.
            AdapterConfig flat = DefaultAdapter();
            flat.hardware3D = false;
            SetAdapters({flat});
        }
        // A new recorder for each variant, so the count of one box starts from zero.
        Boxes boxes;
        EXPECT_EQ(GtOpenDevice(kModule.c_str(), nullptr, "Vorlane Software Rasterizer"), nullptr) << variant;
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find("Open failed"), std::string::npos);
        EXPECT_EQ(LiveObjects(), 0);
        // Each variant starts from the default set-up, so a setting of one, such as the failing
        // enumeration, cannot be what fails the next.
        D3dScope::Reset();
    }
    // An adapter name that is not listed fails the open the same way.
    Boxes boxes;
    // The default adapter is listed, but with capital letters: names are compared with case.
    EXPECT_EQ(GtOpenDevice(kModule.c_str(), nullptr, "vorlane software rasterizer"), nullptr);
    EXPECT_EQ(boxes.texts.size(), 1u);
}

// Adapters are listed in the reverse of their enumeration; an adapter
// without 3D hardware, with failing mode or Z-format enumeration, or with a
// name already listed is left out.
TEST(GthalDevice, AdapterList)
{
    D3dScope scope;
    // The number passed to Secondary turns up in the first GUID byte, which is how the two
    // adapters called Second Card are told apart below.
    AdapterConfig noModes = Secondary("Broken Modes", 3);
    noModes.modeEnumResult = kErrGeneric;
    AdapterConfig noZHardware = Secondary("No Z", 4);
    noZHardware.zDepths.clear();
    // This one error means the card has no Z-buffer, and the adapter is kept with an empty
    // Z-format list. The generic error on the next adapter drops it instead.
    noZHardware.zEnumResult = kErrNoZBufferHw;
    AdapterConfig badZ = Secondary("Bad Z", 5);
    badZ.zEnumResult = kErrGeneric;
    AdapterConfig no3D = Secondary("2D Only", 6);
    no3D.hardware3D = false;
    AdapterConfig noObject = Secondary("Gone", 7);
    noObject.createResult = kErrGeneric;
    SetAdapters({DefaultAdapter(), Secondary("Second Card", 1), Secondary("Second Card", 2), noModes, noZHardware,
                 badZ, no3D, noObject});
    GtD3DDevice* device = GtD3DDevice::Create(nullptr, nullptr);
    ASSERT_NE(device, nullptr);
    // Of eight adapters, counted from 0, numbers 0, 1 and 4 survive. Number 2 repeats a name, 3
    // and 5 fail an enumeration, 6 has no 3D hardware and 7 cannot be created. Reversed, that
    // gives 4, 1, 0.
    EXPECT_EQ(Cards(device), (std::vector<std::string>{"No Z", "Second Card", "Vorlane Software Rasterizer"}));
    EXPECT_EQ(device->GetCardCount(), 3);
    // The duplicate kept is the first enumerated.
    GtD3DCard* second = device->GetCards()->next;
    ASSERT_NE(second->guid, nullptr);
    EXPECT_EQ(second->guid->bytes[0], 1);
    EXPECT_EQ(device->GetCards()->next->next->guid, nullptr);   // the primary display driver
    EXPECT_TRUE(device->GetCards()->zFormats.empty());

    EXPECT_EQ(device->FindResolution(640, 480, 16), -1);   // nothing chosen yet
    EXPECT_FALSE(device->EnumResolutions([](GtResolution*, void*) { return true; }, nullptr, 0));
    EXPECT_FALSE(device->Open("Missing"));
    EXPECT_TRUE(device->Open("Second Card"));
    // Open picks the list entry itself, not a copy, and the failed open before it does not get in
    // the way.
    EXPECT_EQ(device->GetCard(), second);
    int calls = 0;
    // The callback counts its calls and returns false on the second (2 < 2), so the third card is
    // never visited. Stopping early is not a failure: EnumCards still returns true.
    EXPECT_TRUE(device->EnumCards([](const char*, void* user) { return ++*static_cast<int*>(user) < 2; }, &calls));
    EXPECT_EQ(calls, 2);
    GtDevice::Release(device, nullptr);
    EXPECT_EQ(LiveObjects(), 0);
}

TEST(GthalDevice, ModeListOrderAndLookUp)
{
    D3dScope scope;
    AdapterConfig a = DefaultAdapter();
    // Nine modes go in and six are listed. The 15-bit, the 640x350 and the 320x240 modes are
    // dropped without using up an id, so 512x384, seventh here, gets id 4 and the repeated 800x600
    // gets id 6.
    a.modes = {{1024, 768, 16}, {1024, 768, 32}, {800, 600, 16}, {640, 480, 15}, {640, 350, 16},
               {320, 240, 16}, {512, 384, 16}, {480, 360, 16}, {800, 600, 16}};
    a.zDepths = {32, 16, 24, 16};
    SetAdapters({a});
    GtD3DDevice* device = GtD3DDevice::Create(nullptr, nullptr);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->Open("Vorlane Software Rasterizer"));
    std::vector<std::vector<int>> got;
    for (const GtResolution& r : Modes(device)) {
        got.push_back({r.id, r.width, r.height, r.bitsPerPixel});
        EXPECT_EQ(r.fwidth, float(r.width));
        EXPECT_EQ(r.fheight, float(r.height));
    }
    // Ids in enumeration order of the listed modes; larger modes first; the
    // duplicate stays.
    EXPECT_EQ(got, (std::vector<std::vector<int>>{{2, 1024, 768, 32}, {1, 1024, 768, 16}, {6, 800, 600, 16},
                                                   {3, 800, 600, 16}, {4, 512, 384, 16}, {5, 480, 360, 16}}));
    // Depth 0 accepts any depth. Of the two equal 800x600 modes the one listed first wins, id 6
    // over 3; for 1024x768 the 16-bit mode is expected, id 1, although the 32-bit one is listed
    // ahead of it.
    EXPECT_EQ(device->FindResolution(800, 600, 0), 6);
    EXPECT_EQ(device->FindResolution(1024, 768, 0), 1);
    EXPECT_EQ(device->FindResolution(1024, 768, 32), 2);
    // 640x480 was given only in 15 bits, so it is not in the list at all.
    EXPECT_EQ(device->FindResolution(640, 480, 16), -1);
    EXPECT_EQ(device->FindResolution(640, 350, 0), -1);
    // Only the depth has a wildcard; a width of 0 matches nothing.
    EXPECT_EQ(device->FindResolution(0, 768, 0), -1);
    std::vector<uint32_t> depths;
    for (const PixelFormat& z : device->GetCard()->zFormats)
        depths.push_back(z.bitCount);
    // Z formats are sorted by ascending depth, and the repeated 16 is kept.
    EXPECT_EQ(depths, (std::vector<uint32_t>{16, 16, 24, 32}));

    // The edge case as given: three modes, ids 1, 2, 3.
    a.modes = {{1024, 768, 16}, {1024, 768, 32}, {800, 600, 16}};
    SetAdapters({a});
    // The changed adapter set is picked up by a device created after it. The first device is still
    // alive, so both are released at the end.
    GtD3DDevice* other = GtD3DDevice::Create(nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->Open("Vorlane Software Rasterizer"));
    EXPECT_EQ(other->FindResolution(800, 600, 0), 3);
    EXPECT_EQ(other->FindResolution(1024, 768, 0), 1);
    EXPECT_EQ(other->FindResolution(640, 480, 16), -1);
    GtDevice::Release(other, nullptr);
    GtDevice::Release(device, nullptr);
}

// CreateScreen's refusals: the checks before the old screen goes keep it.
TEST_F(GthalDeviceScreen, CreateScreenFailures)
{
    ASSERT_TRUE(OpenScreen());
    const int mode = device->FindResolution(640, 480, 16);
    // Mode id 0 and a null window are refused before anything is torn down, so the screen that is
    // open stays the device's screen.
    EXPECT_EQ(device->CreateScreen(0, &window), nullptr);
    EXPECT_EQ(device->CreateScreen(mode, nullptr), nullptr);
    EXPECT_EQ(device->GetScreen(), screen);
    EXPECT_EQ(device->CreateScreen(12345, &window), nullptr);   // unknown: the old screen is gone
    EXPECT_EQ(device->GetScreen(), nullptr);
    int formats[4];
    EXPECT_EQ(device->GetTextureFormats(formats, 4), 0);
    // The fixture's screen pointer still refers to the screen that the unknown mode closed, so it
    // is replaced here. The call also shows that a device can open again after a refusal.
    screen = static_cast<GtD3DScreen*>(device->CreateScreen(mode, &window));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(device->GetScreen(), screen);
    // Options reach the open screen.
    Trace trace;
    GtOption* bilinear = device->GetOptions()->GetNext();
    bilinear->value.b = false;
    EXPECT_TRUE(device->ApplyOptions());
    // Turning bilinear off sends one write to each filter, both now point sampling.
    EXPECT_EQ(trace.StageStates(TssMinFilter), std::vector<uint32_t>{kTfnPoint});
    EXPECT_EQ(trace.StageStates(TssMagFilter), std::vector<uint32_t>{kTfgPoint});
    // Nothing changed since the last call, so nothing is sent: the trace keeps adding up and still
    // holds the single write.
    EXPECT_TRUE(device->ApplyOptions());
    EXPECT_EQ(trace.StageStates(TssMinFilter).size(), 1u);
}

// Texture objects: made without a screen, given surfaces when one opens,
// surfaces released when it closes, objects gone with the device.
TEST_F(GthalDeviceScreen, TexturesFollowTheScreen)
{
    device = GtD3DDevice::Create(nullptr, &window);
    ASSERT_NE(device, nullptr);
    auto* t = new scenes::MemTexture(&bank);
    textures.push_back(t);
    // Four levels are asked for: 128x64, 64x32, 32x16 and 16x8.
    ASSERT_TRUE(t->Make(128, 64, GT_FMT_RGB565, std::vector<uint32_t>(128 * 64, 0xff00ff00u), 4));
    EXPECT_FALSE(device->LoadTexture(t));   // no adapter chosen yet
    ASSERT_TRUE(device->Open(device->GetCards()->name));
    EXPECT_TRUE(device->LoadTexture(t));
    auto* object = static_cast<GtD3DTexture*>(t->driverData);
    ASSERT_NE(object, nullptr);
    // With a card chosen but no screen, loading makes the object alone; CreateScreen fills in the
    // surface later on this same object.
    EXPECT_EQ(object->surface, nullptr);
    EXPECT_TRUE(device->LoadTexture(t));   // already loaded
    EXPECT_EQ(device->GetTextureCount(), 1);

    screen = static_cast<GtD3DScreen*>(device->CreateScreen(device->FindResolution(640, 480, 16), &window));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(object->surface, nullptr);
    EXPECT_TRUE(object->created);
    SurfaceDesc desc;
    ASSERT_EQ(object->surface->GetSurfaceDesc(&desc), kOk);
    EXPECT_EQ(desc.width, 128u);
    EXPECT_EQ(desc.height, 64u);
    EXPECT_EQ(desc.mipMapCount, 4u);
    EXPECT_EQ(GtD3DDevice::GetFormatId(desc.pixelFormat), GT_FMT_RGB565);
    // Every level was copied in and then marked never to be locked again.
    Surface* level = object->surface;
    // The loop releases each level as it moves down, and GetAttachedSurface returns the next one
    // with a reference of its own. This extra reference pays for the first release, so the texture
    // object keeps its hold on the top level.
    level->AddRef();
    for (int n = 0; n < 4; ++n) {
        SurfaceDesc locked;
        // Even a read-only lock has to be refused.
        EXPECT_NE(level->Lock(nullptr, &locked, kLockReadOnly), kOk) << n;
        SurfaceCaps caps;
        caps.caps = kCapsMipMap;
        Surface* below = nullptr;
        level->GetAttachedSurface(&caps, &below);
        level->Release();
        level = below;
    }
    // On the fourth pass no smaller level is attached and the pointer stays null, so the chain has
    // exactly four levels.
    EXPECT_EQ(level, nullptr);

    delete screen;
    screen = nullptr;
    // Closing the screen takes only the surface; the object stays attached to the texture, ready
    // for the next open. UnloadTexture is what removes the object.
    EXPECT_EQ(object->surface, nullptr);
    EXPECT_EQ(t->driverData, object);
    device->UnloadTexture(t);
    EXPECT_EQ(t->driverData, nullptr);
    EXPECT_EQ(device->GetTextureCount(), 0);
    device->UnloadTexture(t);   // nothing to unload
    EXPECT_TRUE(device->LoadTexture(t));
}

// A surface that cannot be made fails LoadTexture and leaves no object;
// at open it fails the open.
TEST_F(GthalDeviceScreen, TextureSurfaceFailures)
{
    ASSERT_TRUE(OpenScreen());
    auto* t = new scenes::MemTexture(&bank);
    textures.push_back(t);
    ASSERT_TRUE(t->Make(8, 8, GT_FMT_RGB565, std::vector<uint32_t>(64, 0xffffffffu)));
    FailNext(Fault::CreateTexture);
    EXPECT_FALSE(device->LoadTexture(t));
    EXPECT_EQ(t->driverData, nullptr);
    // Here the surface is created and only filling it fails, so the half-made object has to be
    // undone. The count below covers both failures.
    FailNext(Fault::LockTexture);
    EXPECT_FALSE(device->LoadTexture(t));
    EXPECT_EQ(device->GetTextureCount(), 0);
    // A format the card has no texture format for.
    auto* p8 = new scenes::MemTexture(&bank);
    textures.push_back(p8);
    // 24-bit RGB is a valid engine format, but the card offers no texture format for it.
    ASSERT_TRUE(p8->Make(8, 8, GT_FMT_RGB888, std::vector<uint32_t>(64, 0xffffffffu)));
    EXPECT_FALSE(device->LoadTexture(p8));

    delete screen;
    screen = nullptr;
    EXPECT_TRUE(device->LoadTexture(t));   // waits for the next open
    // With no screen open the load above needed no surface, so this fault waits for CreateScreen,
    // which makes the surfaces of the loaded textures.
    FailNext(Fault::CreateTexture);
    EXPECT_EQ(device->CreateScreen(device->FindResolution(640, 480, 16), &window), nullptr);
    EXPECT_EQ(device->GetScreen(), nullptr);
    // The same call now succeeds: the fault struck once, and the texture stayed loaded through the
    // failed open and gets its surface here.
    screen = static_cast<GtD3DScreen*>(device->CreateScreen(device->FindResolution(640, 480, 16), &window));
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(static_cast<GtD3DTexture*>(t->driverData)->surface, nullptr);
}
