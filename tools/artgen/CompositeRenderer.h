#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Puts the pictures together the way the editor shows them, for checking the
// art by eye: the bands, the strips under the panel, the panel, one frame of
// every strip at its place, the buttons and the logos.
class CompositeRenderer
{
public:
    // image(fileName) returns a decoded picture; proportion picks the knob and
    // tube frame; buttonsOn shows the first of each button group lit. The
    // window is drawn at the given width through one scale, as the editor
    // scales its children, and only the region (in design pixels) is kept.
    static juce::Image render (const std::function<juce::Image (const juce::String&)>& image,
                               float proportion, bool buttonsOn, int width,
                               juce::Rectangle<int> region);
};
