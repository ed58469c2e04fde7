/*
 * Shows a slider's value as a strip frame and runs its value bubble. A press that passes the hit
 * test either resets the value or goes to the base slider and brings up the bubble. The bubble
 * listens for value changes while it is up, and the release fades it out.
 */
#include "editor/FilmstripKnob.h"

#include "editor/FilmstripFrames.h"

FilmstripKnob::FilmstripKnob (const juce::Image& strip, int frameCount, int scale)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
      filmstrip (strip),
      numFrames (frameCount),
      drawScale (scale),
      valuePopup (*this)
{
    if (numFrames > 0 && filmstrip.isValid())
    {
        // Whole-number division: rows left over at the strip's bottom belong to no frame.
        frameHeight = filmstrip.getHeight() / numFrames;
        frameWidth = filmstrip.getWidth();
        setSize (frameWidth, frameHeight);
    }

    valuePopup.setAllowedPlacement (juce::BubbleComponent::above | juce::BubbleComponent::below);
    addListener (&valuePopup);
}

FilmstripKnob::~FilmstripKnob()
{
    // The base slider is destroyed after the bubble, so it must not keep a pointer to it.
    removeListener (&valuePopup);
}

void FilmstripKnob::mouseEnter (const juce::MouseEvent&)
{
    if (onMouseEnter)
        onMouseEnter();
}

void FilmstripKnob::mouseExit (const juce::MouseEvent&)
{
    if (onMouseExit)
        onMouseExit();
}

void FilmstripKnob::mouseDown (const juce::MouseEvent& e)
{
    // A reset returns before the base slider sees the press, and no bubble is shown.
    if (e.mods.isAltDown() || e.getNumberOfClicks() == 2)
    {
        setValue (getDoubleClickReturnValue(), juce::sendNotificationAsync);
        return;
    }

    juce::Slider::mouseDown (e);

    if (valuePopupEnabled)
        valuePopup.showBesideOwner();
}

void FilmstripKnob::mouseDrag (const juce::MouseEvent& e)
{
    juce::Slider::mouseDrag (e);
}

void FilmstripKnob::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    // Also runs after a reset, when the bubble may have no parent; its timer allows for that.
    valuePopup.fadeOutAndRemove();
}

void FilmstripKnob::paint (juce::Graphics& g)
{
    if (! paintedByOwner)
        drawCurrentFrame (g);
}

juce::String FilmstripKnob::getTextFromValue (double value)
{
    if (textFromValue)
        return textFromValue (value);

    return juce::Slider::getTextFromValue (value);
}

bool FilmstripKnob::hitTest (int x, int y)
{
    if (! juce::Slider::hitTest (x, y))
        return false;

    if (hitArea.isEmpty())
        return true;

    // The middle of the pixel, measured from the middle of the knob.
    const auto middle = getLocalBounds().toFloat().getCentre();
    // In a 100 by 100 knob, pixel (50, 50) is tested as (0.5, 0.5).
    return hitArea.contains ((float) x + 0.5f - middle.x, (float) y + 0.5f - middle.y);
}

void FilmstripKnob::setHitArea (const juce::Path& aroundMiddle)
{
    hitArea = aroundMiddle;
}

void FilmstripKnob::drawCurrentFrame (juce::Graphics& g)
{
    if (! filmstrip.isValid() || numFrames <= 0)
        return;

    // Linear in the value: a skew on the slider does not move the frame.
    const auto proportion = (getValue() - getMinimum()) / (getMaximum() - getMinimum());
    // A value of 5 in 0 to 10 gives 0.5; an empty range gives 0 / 0, which picks frame 0.
    const auto index = FilmstripFrames::indexForProportion (proportion, numFrames);

    FilmstripFrames::drawFrame (g, filmstrip, index, frameWidth, frameHeight, drawScale);
}
