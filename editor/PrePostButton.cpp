/*
 * Sets up the shared toggle so that on shows the upper frame.
 */
#include "editor/PrePostButton.h"

PrePostButton::PrePostButton (const juce::Image& strip)
    : FilmstripToggleButton (strip, FrameWhenOn::upper)
{
}

PrePostButton::~PrePostButton() = default;
