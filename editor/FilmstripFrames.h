#pragma once

#include <juce_graphics/juce_graphics.h>

/** Frame choice and drawing shared by the picture-based controls. A strip holds
    equal frames stacked from top to bottom; only the frame shown is cut out of
    it, at paint time, and the cut shares the strip's pixels. */
namespace FilmstripFrames
{
    /** The frame for a position p along the control's travel, 0 at the start and
        1 at the end: (numFrames - 1) * p truncated toward zero, clamped to the
        strip. Only p = 1 reaches the last frame; a non-finite p gives frame 0. */
    int indexForProportion (double proportion, int numFrames) noexcept;

    /** The same rule in single precision, as the tube glow reads its level. */
    int indexForLevel (float level, int numFrames) noexcept;

    /** Draws frame `index` of the strip into (0, 0, frameWidth * scale, frameHeight * scale)
        without filling the alpha channel with the current brush. */
    void drawFrame (juce::Graphics& g, const juce::Image& strip, int index,
                    int frameWidth, int frameHeight, int scale);
}
