#pragma once

#include "tools/artgen/PanelLayout.h"

// One knob filmstrip: 128 frames stacked from top to bottom, frame 0 at the
// minimum and the last frame at the maximum. Each frame holds the lit value
// ring and the knob body; the scale around them is printed on the panel.
struct KnobStripSpec
{
    int frameWidth;
    int frameHeight;
    float drawScale;              // design pixels per strip pixel: 2 for drive and tone
    PanelLayout::KnobRadii radii; // in design pixels
    bool bipolar;                 // the ring lights from 12 o'clock, for the trims
};

class KnobArt
{
public:
    static constexpr int frameCount = 128;

    static juce::Image drawStrip (const KnobStripSpec& spec);

    // Angle of the pointer at a proportion of the range, clockwise from 12 o'clock.
    static float angleFor (float proportion);
};
