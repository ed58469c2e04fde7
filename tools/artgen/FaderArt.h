#pragma once

#include <juce_graphics/juce_graphics.h>

// The Spatial and Thrust strips: a row of light segments behind a window in the
// panel (the editor draws these strips under the panel image). Thrust fills from
// the left; Spatial spreads out from the centre, as the image widens.
struct FaderStripSpec
{
    int frameWidth;
    int frameHeight;
    bool fromCentre;
};

class FaderArt
{
public:
    static constexpr int frameCount = 128;
    static constexpr int segmentCount = 24;

    static juce::Image drawStrip (const FaderStripSpec& spec);

    // The centre x of each segment within a frame, for the scale on the panel.
    static float segmentCentreX (int frameWidth, int index);
};
