/*
 * Paints one half of a two-frame strip by toggle state and passes hover on to optional callbacks.
 * The constructor fixes the frame size that painting reads later; an invalid image leaves it at
 * zero and nothing is drawn.
 */
#include "editor/FilmstripToggleButton.h"

#include "editor/FilmstripFrames.h"

namespace
{
    constexpr int upperFrame = 0;
    constexpr int lowerFrame = 1;
}

FilmstripToggleButton::FilmstripToggleButton (const juce::Image& strip, FrameWhenOn frameShownWhenOn)
    : filmstrip (strip),
      frameWhenOn (frameShownWhenOn)
{
    if (filmstrip.isValid())
    {
        frameHeight = filmstrip.getHeight() / 2;
        frameWidth = filmstrip.getWidth();
        setSize (frameWidth, frameHeight);
    }
}

FilmstripToggleButton::~FilmstripToggleButton() = default;

void FilmstripToggleButton::mouseEnter (const juce::MouseEvent&)
{
    if (onMouseEnter)
        onMouseEnter();
}

void FilmstripToggleButton::mouseExit (const juce::MouseEvent&)
{
    if (onMouseExit)
        onMouseExit();
}

void FilmstripToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (! filmstrip.isValid())
        return;

    const auto lowerWhenOn = frameWhenOn == FrameWhenOn::lower;
    // Equal flags pick the lower frame: on with lower, or off with upper. The mixed cases pick the
    // upper one.
    const auto frame = getToggleState() == lowerWhenOn ? lowerFrame : upperFrame;
    FilmstripFrames::drawFrame (g, filmstrip, frame, frameWidth, frameHeight, 1);
}
