/*
 * Names the chunk ids of two scene formats and the flags that steer a load. The two id sets are
 * separate and overlap: 0x3000 is kBlueprints in one and kL3dMaterials in the other, so an id has
 * a meaning only once the format is known. The flags are shared by both.
 */
#pragma once
#include <cstdint>

// The numbers of the ".ekf" scene file and of the older "l3d" file: chunk
// ids and load flags.
namespace EkSceneFormat {

// Four characters with no closing zero: compare it as 4 bytes, not as a string.
constexpr char kMagic[4] = {'E', 'k', 'F', 'f'};
constexpr uint32_t kVersion = 0x98092901u;

// Ids that belong together share their top hex digit, such as kBlueprints 0x3000, kMesh 0x3100 and
// kVertex 0x3110.
enum : unsigned {
    kRoot = 0x0001,
    // Sections.
    kRooms = 0x1000,
    kMaterials = 0x2000,
    kBlueprints = 0x3000,
    kNodes = 0x4000,
    // Rooms.
    kRoom = 0x1100,
    kRoomFog = 0x1101,
    kStaticBsp = 0x1200,
    kPortalBsp = 0x1201,
    // Materials.
    kMaterial = 0x2100,
    kTexture = 0x2110,
    kTexture2 = 0x2111,
    kEnvMap = 0x2120,
    kColours = 0x2140,
    kShading = 0x2150,
    kFogFlag = 0x2151,
    kKind = 0x2152,
    // Meshes.
    kMesh = 0x3100,
    kVertex = 0x3110,
    kPolygon = 0x3120,
    // Nodes.
    kObject = 0x4100,
    kDynamicBsp = 0x4101,
    kNull = 0x4200,
    kUserData = 0x4210,
    kLight = 0x4300,
    kLightColour = 0x4310,
    kLensFlare = 0x4320,
    kSpot = 0x4330,
    kLimbIndex = 0x4500,
    kLimbs = 0x4501,
    // Records used throughout.
    kName = 0xF010,
    kString = 0xF020,
    kColor = 0xF030,
    kVector = 0xF040,
    kMatrix = 0xF050,
    kMapping = 0xF060,
    kRotation = 0xF070,
    kPaint = 0xF090,
    kVampireMode = 0xF0A0,
    kFlag = 0xF0B0,
    kSolid = 0xF0B1,
    kVisible = 0xF0B2,
    kBspNode = 0xF0C0,
    kBspPoly = 0xF0C1,
    kRange = 0xF0D0,
};

// The older format.
enum : unsigned {
    kL3dFile = 0x1000,
    kL3dMaterials = 0x3000,
    kL3dMeshes = 0x4000,
    kL3dMaterial = 0x3100,
    kL3dReference = 0x3110,
    kL3dTexture = 0x3130,
    kL3dTransparency = 0x3140,
    kL3dColours = 0x3150,
    kL3dShading = 0x3160,
    kL3dMappingKind = 0x3170,
    kL3dBlending = 0x3180,
    kL3dMesh = 0x4100,
    kL3dPosition = 0x4120,
    kL3dVertices = 0x4130,
    kL3dTriangles = 0x4150,
    kL3dMapping = 0x4160,
    kL3dColors = 0x4170,
    kL3dName = 0x8001,
};

// Load flags.
enum : int {
    kL3dPlaceObjects = 0x0001,
    kL3dBackdrop = 0x0002,
    kL3dVertexColours = 0x0004,
    kOptimizeMaterials = 0x0008,
    kL3dPortal = 0x0010,
    kSkipRooms = 0x0020,
    kSkipBlueprints = 0x0040,
    kSkipNormalMeshes = 0x0080,
    kSkipPortalMeshes = 0x0100,
    kSkipBackdropMeshes = 0x0200,
    kSkipObjects = 0x0400,
    kSkipLights = 0x0800,
    kSkipNulls = 0x1000,
    kSkipNodes = 0x2000,
    kNameWorld = 0x4000,
    kCreateDynamicBsp = 0x8000,
};

} // namespace EkSceneFormat
