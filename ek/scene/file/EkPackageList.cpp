/*
 * Holds the one global package chain pointer, null until set.
 */
#include "ek/scene/file/EkPackageList.h"

namespace {
KpPackage* g_chain = nullptr;
}

void EkSetPackageList(KpPackage* chain)
{
    g_chain = chain;
}

KpPackage* EkGetPackageList()
{
    return g_chain;
}
