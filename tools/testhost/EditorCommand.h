#pragma once

#include <juce_core/juce_core.h>

/** The test host's "editor" command: opens a bundle's editor in a window on
    the desktop, saves the window's pixels to a PNG and closes it.

      editor <bundle> <out.png> [--set id=value]... [--width w] [--host-size WxH]
             [--wait ms] [--hold ms] [--load-state f] [--sample-rate r] [--block n]

    --width asks the plug-in for a width, which its size constraints may
    change; --host-size then imposes a size on the plug-in's view past those
    constraints, as a host does whose window manager resizes the plug-in's
    window without asking it.

    args holds the command line after the program's name, "editor" first.
    Prints "window: <id> <x> <y> <width> <height>" (screen pixels) once the
    window is up, then holds it open for --hold ms (for a test that drives it
    with X events), saves the picture, prints "picture: <width> <height>",
    each parameter as "parameter: <id> <value 0..1> <text>" and the preset name
    in the plug-in's state as "preset: <name>". Returns the process exit code. */
int runEditorCommand (const juce::StringArray& args);
