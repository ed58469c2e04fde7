// A bare virtual display (Xvfb without a window manager) lacks the window-manager
// atoms that JUCE looks up without creating them, and JUCE then sets a window
// property named by atom 0, which the X server rejects by ending the process.
// Before JUCE opens the display, create those atoms on a connection that stays
// open for the whole run, so the server keeps them.

#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>

namespace
{
    struct WindowManagerAtoms
    {
        WindowManagerAtoms()
        {
            if (std::getenv ("DISPLAY") == nullptr)
                return;

            auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

            if (x11 == nullptr)
                return;

            using OpenDisplay = void* (*) (const char*);
            using InternAtom = unsigned long (*) (void*, const char*, int);

            auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
            auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));

            if (openDisplay == nullptr || internAtom == nullptr)
                return;

            // Deliberately never closed: the last client leaving would reset the server.
            auto* display = openDisplay (nullptr);

            if (display == nullptr)
                return;

            // Each call waits for the server's reply, so the atoms exist once it returns.
            for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE" })
                internAtom (display, name, 0);
        }
    };

    const WindowManagerAtoms windowManagerAtoms;
}
