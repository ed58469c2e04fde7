#pragma once

#include <juce_graphics/juce_graphics.h>

// Two-frame latching buttons. A mode button is a square cap with an LED bar
// and its name; the pre/post switch is a two-segment face whose lit segment
// tells where Thrust sits.
class ButtonArt
{
public:
    // Frame size w x h; the cap is centred on capCentre (frame pixels). The
    // upper frame is off, the lower frame on.
    static juce::Image drawModeButton (int width, int height, juce::Point<float> capCentre,
                                       const juce::StringArray& legend, float legendHeight);

    // The upper frame shows PRE lit, the lower frame POST lit.
    static juce::Image drawPrePostSwitch (int width, int height);

    // One cap at the given place, for drawing into any context.
    static void drawCap (juce::Graphics& g, juce::Rectangle<float> cap, const juce::StringArray& legend,
                         float legendHeight, bool on);
};
