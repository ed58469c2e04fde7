#pragma once

#include "editor/FilmstripKnob.h"

/** An image knob that shows one frame of its strip at twice the frame's size
    (its strips are kept at half the design resolution): drive and tone. */
class FilmstripSlider2 : public FilmstripKnob
{
public:
    /** Sizes itself to one frame when the image is valid and numFrames is positive. */
    FilmstripSlider2 (const juce::Image& filmstrip, int numFrames);
    ~FilmstripSlider2() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripSlider2)
};
