#include "editor/FilmstripSlider2.h"

#include "editor/FilmstripFrames.h"

namespace
{
    constexpr int drawScale = 2;
}

FilmstripSlider2::FilmstripSlider2 (const juce::Image& strip, int frameCount)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
      filmstrip (strip),
      numFrames (frameCount),
      valuePopup (*this)
{
    if (numFrames > 0 && filmstrip.isValid())
    {
        frameHeight = filmstrip.getHeight() / numFrames;
        frameWidth = filmstrip.getWidth();
        setSize (frameWidth, frameHeight);
    }

    valuePopup.setAllowedPlacement (juce::BubbleComponent::above | juce::BubbleComponent::below);
    addListener (&valuePopup);
}

FilmstripSlider2::~FilmstripSlider2()
{
    removeListener (&valuePopup);
}

void FilmstripSlider2::mouseEnter (const juce::MouseEvent&)
{
    if (onMouseEnter)
        onMouseEnter();
}

void FilmstripSlider2::mouseExit (const juce::MouseEvent&)
{
    if (onMouseExit)
        onMouseExit();
}

void FilmstripSlider2::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isAltDown() || e.getNumberOfClicks() == 2)
    {
        setValue (getDoubleClickReturnValue(), juce::sendNotificationAsync);
        return;
    }

    juce::Slider::mouseDown (e);

    if (valuePopupEnabled)
        valuePopup.showBesideOwner();
}

void FilmstripSlider2::mouseDrag (const juce::MouseEvent& e)
{
    juce::Slider::mouseDrag (e);
}

void FilmstripSlider2::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    valuePopup.fadeOutAndRemove();
}

void FilmstripSlider2::paint (juce::Graphics& g)
{
    if (! paintedByOwner)
        drawCurrentFrame (g);
}

juce::String FilmstripSlider2::getTextFromValue (double value)
{
    if (textFromValue)
        return textFromValue (value);

    return juce::Slider::getTextFromValue (value);
}

void FilmstripSlider2::drawCurrentFrame (juce::Graphics& g)
{
    if (! filmstrip.isValid() || numFrames <= 0)
        return;

    // Linear in the value: a skew on the slider does not move the frame.
    const auto proportion = (getValue() - getMinimum()) / (getMaximum() - getMinimum());
    const auto index = FilmstripFrames::indexForProportion (proportion, numFrames);

    FilmstripFrames::drawFrame (g, filmstrip, index, frameWidth, frameHeight, drawScale);
}
