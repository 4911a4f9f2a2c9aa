#include "types/vofx/FxModule.h"

namespace {
// Types are made and deleted on the game thread only.
int g_typeCount = 0;
} // namespace

int FxModule::GetTypeCount() { return g_typeCount; }
FxModule::Counted::Counted() { ++g_typeCount; }
FxModule::Counted::~Counted() { --g_typeCount; }
