#pragma once

#include <juce_graphics/juce_graphics.h>

// The two typefaces every picture is lettered in. They are loaded from font
// files named on the command line, never looked up among the installed fonts,
// so the same files always give the same pixels.
class ArtFonts
{
public:
    // Loads DejaVuSans.ttf and DejaVuSans-Bold.ttf from the folder.
    static bool load (const juce::File& folder, juce::String& error);

    // Lets the typefaces go before JUCE shuts down.
    static void release();

    static juce::Font bold (float height);
    static juce::Font regular (float height);

    // Height of a capital letter as a fraction of the font height.
    static float capHeightRatio();
};
