/*
 * Resets the boards and toggles headless windows around a test's lifetime.
 */
#include "GlideTestUtil.h"

HeadlessScope::HeadlessScope()
{
    pl::Window::SetHeadless(true);
    pl::glide::ResetBoards();
}

HeadlessScope::~HeadlessScope()
{
    pl::glide::ResetBoards();
    pl::Window::SetHeadless(false);
}
