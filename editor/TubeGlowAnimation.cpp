/*
 * Shows the strip frame that matches a glow level. Painting reads the level afresh, so a new value
 * shows at the next timer repaint without any call from the owner.
 */
#include "editor/TubeGlowAnimation.h"

#include "editor/FilmstripFrames.h"

namespace
{
    constexpr int repaintsPerSecond = 30;
    constexpr int drawScale = 2;
}

TubeGlowAnimation::TubeGlowAnimation (const juce::Image& strip)
    : filmstrip (strip)
{
    if (filmstrip.isValid())
    {
        frameHeight = filmstrip.getHeight() / numFrames;
        frameWidth = filmstrip.getWidth();
        setSize (frameWidth, frameHeight);
    }

    startTimerHz (repaintsPerSecond);
}

TubeGlowAnimation::~TubeGlowAnimation()
{
    stopTimer();
}

void TubeGlowAnimation::paint (juce::Graphics& g)
{
    if (! filmstrip.isValid())
        return;

    // A level of 0.5 gives 63.5 and so frame 63.
    const auto index = FilmstripFrames::indexForLevel (glowLevel, numFrames);
    FilmstripFrames::drawFrame (g, filmstrip, index, frameWidth, frameHeight, drawScale);
}

void TubeGlowAnimation::timerCallback()
{
    repaint();
}
