#include "voengine/objects/scenery/GuAxisBaseType.h"

#include "voengine/core/types/NfDependency.h"
#include "voengine/core/types/NfDependencyHeap.h"
#include "voengine/core/types/NfType.h"
#include "voengine/objects/scenery/GuAxisBase.h"

GuAxisBaseType::GuAxisBaseType(NfDatabase* database) : VoVehicleType(database, kName)
{
    SetModulePath(NfType::kInternal);
    // A built-in type declares no files for the type database to verify (a
    // data root without the base's model must still start a game; the base
    // is then not made): the vehicle type's model path is taken back.
    while (NfDependency* file = GetDependencies()->GetFirst())
        delete file;
}

NfTypeInstance* GuAxisBaseType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!m_loaded && !Load())
        return nullptr;
    return new GuAxisBase(heap, main, this);
}
