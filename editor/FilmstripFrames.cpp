/*
 * Turns a position or level into a frame index and copies that frame out of a vertical strip.
 * drawFrame does not check the index against the strip, so it should come from one of the index
 * functions, called with the strip's own frame count.
 */
#include "editor/FilmstripFrames.h"

#include <cmath>

namespace FilmstripFrames
{
    int indexForProportion (double proportion, int numFrames) noexcept
    {
        const auto lastFrame = numFrames - 1;

        // One frame, or none, leaves nothing to choose.
        if (lastFrame <= 0)
            return 0;

        const auto position = static_cast<double> (lastFrame) * proportion;

        // Clamp before truncating: converting a non-finite or huge value to int is undefined.
        if (! std::isfinite (position) || position <= 0.0)
            return 0;

        if (position >= static_cast<double> (lastFrame))
            return lastFrame;

        // With 128 frames, 0.5 gives 63.5 and so frame 63; 0.999 gives 126.87 and so frame 126.
        return static_cast<int> (position);
    }

    int indexForLevel (float level, int numFrames) noexcept
    {
        const auto lastFrame = numFrames - 1;

        if (lastFrame <= 0)
            return 0;

        const auto position = level * static_cast<float> (lastFrame);

        if (! std::isfinite (position) || position <= 0.0f)
            return 0;

        if (position >= static_cast<float> (lastFrame))
            return lastFrame;

        return static_cast<int> (position);
    }

    void drawFrame (juce::Graphics& g, const juce::Image& strip, int index,
                    int frameWidth, int frameHeight, int scale)
    {
        if (! strip.isValid() || frameWidth <= 0 || frameHeight <= 0)
            return;

        // Frame 3 of height 40 is read from row 120.
        g.drawImage (strip,
                     0, 0, frameWidth * scale, frameHeight * scale,
                     0, index * frameHeight, frameWidth, frameHeight,
                     false);
    }
}
