#include "editor/PrePostButton.h"

#include "editor/FilmstripFrames.h"

PrePostButton::PrePostButton (const juce::Image& strip)
    : filmstrip (strip)
{
    if (filmstrip.isValid())
    {
        frameHeight = filmstrip.getHeight() / 2;
        frameWidth = filmstrip.getWidth();
        setSize (frameWidth, frameHeight);
    }
}

PrePostButton::~PrePostButton() = default;

void PrePostButton::mouseEnter (const juce::MouseEvent&)
{
    if (onMouseEnter)
        onMouseEnter();
}

void PrePostButton::mouseExit (const juce::MouseEvent&)
{
    if (onMouseExit)
        onMouseExit();
}

void PrePostButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (! filmstrip.isValid())
        return;

    // The lower frame is frame 1.
    const auto frame = getToggleState() ? 0 : 1;
    FilmstripFrames::drawFrame (g, filmstrip, frame, frameWidth, frameHeight, 1);
}
