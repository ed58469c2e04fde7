#pragma once

/** Gives a bare X server (the tests' virtual display, with no window manager) the
    window-manager atoms that the framework looks up but does not create; without
    WM_PROTOCOLS the first window's creation fails with an X error. Make one before
    the framework opens the display and keep it until the framework has closed it:
    the connection stays open because a bare server forgets its atoms when its last
    client leaves. Does nothing without a display. */
class ScopedTestDisplay
{
public:
    ScopedTestDisplay();
    ~ScopedTestDisplay();

    ScopedTestDisplay (const ScopedTestDisplay&) = delete;
    ScopedTestDisplay& operator= (const ScopedTestDisplay&) = delete;

private:
    void* display = nullptr;
};
