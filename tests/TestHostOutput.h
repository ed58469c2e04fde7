#pragma once

// Reading what the test host's editor command prints and saves.

#include "tests/ScopedChildProcess.h"
#include "tools/testhost/PluginHost.h"

#include <juce_graphics/juce_graphics.h>

/** The words after "<key>: " on the first line that starts so. */
inline juce::StringArray fieldsOf (const juce::String& output, const juce::String& key)
{
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith (key + ": "))
            return juce::StringArray::fromTokens (line.fromFirstOccurrenceOf (": ", false, false), " ", "");

    return {};
}

/** A parameter's 0..1 value from the host's "parameter: <id> <value> <text>" lines, or -1. */
inline float parameterValueIn (const juce::String& output, const juce::String& identifier)
{
    const auto id = PluginHost::vst3ParameterIdFor (identifier);

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("parameter: " + id + " "))
            return line.fromFirstOccurrenceOf (id + " ", false, false).getFloatValue();

    return -1.0f;
}

/** Reads the host's output until its "window:" line and gives that line's fields (id, x, y,
    width, height); what was read is added to the output. One byte at a time: a longer read
    waits for the whole count or the end. */
inline juce::StringArray readUntilWindowIsUp (ScopedChildProcess& host, juce::String& output)
{
    juce::StringArray window;
    char byte = 0;

    while (window.size() != 5 && host.readProcessOutput (&byte, 1) == 1)
    {
        output += juce::String::charToString (static_cast<juce::juce_wchar> (static_cast<unsigned char> (byte)));

        if (byte == '\n')
            window = fieldsOf (output, "window");
    }

    return window;
}

inline juce::Image loadPng (const juce::File& file)
{
    juce::FileInputStream stream (file);
    return stream.openedOk() ? juce::PNGImageFormat().decodeImage (stream) : juce::Image();
}
