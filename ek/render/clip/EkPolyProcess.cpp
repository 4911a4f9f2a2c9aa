/*
 * Supplies the default discard test, which keeps every triangle unless a link overrides it.
 */
#include "ek/render/clip/EkPolyProcess.h"

bool EkPolyProcess::DiscardPoly(EkPolyVertex&, EkPolyVertex&, EkPolyVertex&)
{
    return false;
}
