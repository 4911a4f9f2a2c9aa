/*
 * Holds the one out-of-line definition of GtNullScreen's destructor, which does nothing beyond the
 * default.
 */
#include "voengine/core/GtNullScreen.h"

GtNullScreen::~GtNullScreen() = default;
