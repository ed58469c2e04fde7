#pragma once

#include "editor/FilmstripKnob.h"

/** An image knob that shows one frame of its strip at the frame's own size:
    input, output, Spatial and Thrust. With paintedByOwner set it paints nothing
    itself and its owner draws the frame with drawCurrentFrame. */
class FilmstripSlider : public FilmstripKnob
{
public:
    /** Sizes itself to one frame when the image is valid and numFrames is positive. */
    FilmstripSlider (const juce::Image& filmstrip, int numFrames);
    ~FilmstripSlider() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripSlider)
};
