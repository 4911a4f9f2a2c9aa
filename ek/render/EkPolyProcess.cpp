/*
 * Supplies a discard test that answers false for every triangle.
 */
#include "ek/render/EkPolyProcess.h"

bool EkPolyProcess::DiscardPoly(EkPolyVertex&, EkPolyVertex&, EkPolyVertex&)
{
    return false;
}
