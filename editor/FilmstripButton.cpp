#include "editor/FilmstripButton.h"

#include "editor/FilmstripFrames.h"

FilmstripButton::FilmstripButton (const juce::Image& strip)
    : filmstrip (strip)
{
    if (filmstrip.isValid())
    {
        frameHeight = filmstrip.getHeight() / 2;
        frameWidth = filmstrip.getWidth();
        setSize (frameWidth, frameHeight);
    }
}

FilmstripButton::~FilmstripButton() = default;

void FilmstripButton::mouseEnter (const juce::MouseEvent&)
{
    if (onMouseEnter)
        onMouseEnter();
}

void FilmstripButton::mouseExit (const juce::MouseEvent&)
{
    if (onMouseExit)
        onMouseExit();
}

void FilmstripButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (! filmstrip.isValid())
        return;

    // The lower frame is frame 1.
    const auto frame = getToggleState() ? 1 : 0;
    FilmstripFrames::drawFrame (g, filmstrip, frame, frameWidth, frameHeight, 1);
}
