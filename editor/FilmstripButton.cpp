/*
 * Sets up the shared toggle so that on shows the lower frame.
 */
#include "editor/FilmstripButton.h"

FilmstripButton::FilmstripButton (const juce::Image& strip)
    : FilmstripToggleButton (strip, FrameWhenOn::lower)
{
}

FilmstripButton::~FilmstripButton() = default;
