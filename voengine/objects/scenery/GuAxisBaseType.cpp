#include "voengine/objects/scenery/GuAxisBaseType.h"

#include "voengine/core/types/NfType.h"
#include "voengine/objects/scenery/GuAxisBase.h"

GuAxisBaseType::GuAxisBaseType(NfDatabase* database) : VoVehicleType(database, kName)
{
    SetModulePath(NfType::kInternal);
}

NfTypeInstance* GuAxisBaseType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!m_loaded && !Load())
        return nullptr;
    return new GuAxisBase(heap, main, this);
}
