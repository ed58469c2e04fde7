#pragma once

#include <juce_graphics/juce_graphics.h>

// The 3818 x 1310 faceplate under the header band: printed labels and scales,
// wells for the buttons, the tube bay, and two open windows through which the
// Spatial and Thrust strips (drawn underneath) show.
class PanelArt
{
public:
    static juce::Image drawBackground();

    // A light-and-shade layer of the same size, for laying over the controls.
    static juce::Image drawOverlay();
};
