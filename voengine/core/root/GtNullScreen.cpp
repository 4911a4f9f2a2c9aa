/*
 * Defines the null screen's destructor out of line, with no work of its own.
 */
#include "voengine/core/root/GtNullScreen.h"

GtNullScreen::~GtNullScreen() = default;
