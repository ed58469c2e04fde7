/*
 * Runs the shared knob at scale 1, so a frame fills the size the constructor sets.
 */
#include "editor/FilmstripSlider.h"

namespace
{
    constexpr int frameScale = 1;
}

FilmstripSlider::FilmstripSlider (const juce::Image& strip, int frameCount)
    : FilmstripKnob (strip, frameCount, frameScale)
{
}

FilmstripSlider::~FilmstripSlider() = default;
