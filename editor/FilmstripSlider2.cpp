/*
 * Runs the shared knob at scale 2: a 50 by 50 frame covers 100 by 100.
 */
#include "editor/FilmstripSlider2.h"

namespace
{
    constexpr int frameScale = 2;
}

FilmstripSlider2::FilmstripSlider2 (const juce::Image& strip, int frameCount)
    : FilmstripKnob (strip, frameCount, frameScale)
{
}

FilmstripSlider2::~FilmstripSlider2() = default;
