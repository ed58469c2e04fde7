#pragma once

#include <juce_graphics/juce_graphics.h>

// The tube glow strip: 128 frames of one power triode seen through its glass,
// from a barely warm heater (frame 0) to full glow (the last frame). The editor
// draws a frame at twice its size over the tube bay of the panel.
class TubeArt
{
public:
    static constexpr int frameWidth = 427;
    static constexpr int frameHeight = 435;
    static constexpr int frameCount = 128;

    static juce::Image drawStrip();

    // One frame at a heat from 0 (cold) to 1 (full glow), at frame size.
    static void drawFrame (juce::Graphics& g, float heat);
};
