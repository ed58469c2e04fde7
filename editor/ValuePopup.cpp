#include "editor/ValuePopup.h"

namespace
{
    constexpr juce::uint32 bubbleBackground = 0xff000000;
    constexpr juce::uint32 bubbleOutline = 0xffffffff;
    constexpr juce::uint32 textColour = 0xffffffff;
    constexpr float textHeight = 16.0f;
    constexpr int distanceFromKnob = 15;
    constexpr int arrowLength = 10;
}

ValuePopup::ValuePopup (juce::Slider& ownerToShow)
    : owner (ownerToShow)
{
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (bubbleBackground));
    setColour (juce::BubbleComponent::outlineColourId, juce::Colour (bubbleOutline));
    setAlwaysOnTop (true);
}

ValuePopup::~ValuePopup()
{
    stopTimer();
}

void ValuePopup::getContentSize (int& width, int& height)
{
    width = contentWidth;
    height = contentHeight;
}

void ValuePopup::paintContent (juce::Graphics& g, int width, int height)
{
    const auto text = owner.getTextFromValue (owner.getValue());

    g.setColour (juce::Colour (textColour));
    g.setFont (juce::Font (textHeight, juce::Font::bold));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1, 0.0f);
}

void ValuePopup::sliderValueChanged (juce::Slider*)
{
    repaint();
}

void ValuePopup::showBesideOwner()
{
    // A press during the fade keeps the bubble up.
    stopTimer();

    owner.getTopLevelComponent()->addChildComponent (this, -1);
    setPosition (&owner, distanceFromKnob, arrowLength);
    animator.fadeIn (this, fadeMilliseconds);
}

void ValuePopup::fadeOutAndRemove()
{
    animator.fadeOut (this, fadeMilliseconds);

    // The bubble's own timer, stopped when the bubble goes (the editor closed):
    // a free-standing delayed call still pending when the plug-in unloads would
    // never be freed.
    startTimer (fadeMilliseconds);
}

void ValuePopup::timerCallback()
{
    stopTimer();

    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}
