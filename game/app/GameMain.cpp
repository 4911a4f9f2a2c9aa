/*
 * Makes and deletes the framework's screen; both calls may be repeated, since the pointer is null
 * whenever no screen exists.
 */
#include "app/GameMain.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtScreen.h"

bool GameMain::CreateScreen()
{
    if (m_screen)
        return true;
    if (!GetDevice())
        return false;
    m_screen = GetDevice()->CreateScreen(GetScreenMode(), GetWindowHandle());
    return m_screen != nullptr;
}

void GameMain::DeleteScreen()
{
    delete m_screen;
    m_screen = nullptr;
}
