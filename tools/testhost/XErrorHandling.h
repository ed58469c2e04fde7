#pragma once

/** X error handling as a desktop host keeps it. A JUCE program started from
    its own main (not as a JUCE application) keeps Xlib's default handler,
    which ends the process on any failed request; JUCE's windows on a display
    without a window manager make such requests (a property named by a
    window-manager atom the display does not have), as may a plug-in's view. */
namespace XErrorHandling
{
/** Replaces Xlib's default handler, once, by one that lets the failed request go. */
void makeNonFatal();
} // namespace XErrorHandling
