/*
 * Interns each atom with only-if-exists False, so a missing one is created, and keeps the
 * connection in a member until destruction; with no display, that stays null.
 */
#include "tests/TestDisplay.h"

#include <X11/Xlib.h>

#include <initializer_list>

ScopedTestDisplay::ScopedTestDisplay()
{
    auto* connection = XOpenDisplay (nullptr);

    if (connection == nullptr)
        return;

    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE" })
        XInternAtom (connection, name, False);

    XSync (connection, False);
    display = connection;
}

ScopedTestDisplay::~ScopedTestDisplay()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}
