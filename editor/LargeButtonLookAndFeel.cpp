/*
 * Paints a text button from back to front: shadow, fill, outline. The fill is derived from the
 * class's fixed base colour, not from the colour passed in, and the font height does not follow
 * the button's height.
 */
#include "editor/LargeButtonLookAndFeel.h"

namespace
{
    constexpr float pressedDarkening = 0.2f;
    constexpr float hoverBrightening = 0.15f;
    constexpr float shadowAlpha = 0.2f;
    constexpr float shadowOffset = 2.0f;
    constexpr float outlineAlpha = 0.1f;
    constexpr float outlineThickness = 0.5f;
}

void LargeButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                   bool, bool shouldDrawButtonAsDown)
{
    const auto r = button.getLocalBounds().toFloat();
    const auto base = juce::Colour (baseColour);
    juce::Colour fill;

    // Pressed wins over hover, and a pressed button gets no shadow.
    if (shouldDrawButtonAsDown)
    {
        fill = base.darker (pressedDarkening);
    }
    else
    {
        fill = button.isMouseOver (false) ? base.brighter (hoverBrightening) : base;

        // Only the rim that the fill leaves uncovered shows below the button.
        g.setColour (juce::Colours::black.withAlpha (shadowAlpha));
        g.fillRoundedRectangle (r.translated (0.0f, shadowOffset), cornerSize);
    }

    g.setColour (fill);
    g.fillRoundedRectangle (r, cornerSize);

    g.setColour (juce::Colours::white.withAlpha (outlineAlpha));
    // Half a pixel in on each side keeps the line inside the bounds: on a button 100 wide it runs
    // from 0.5 to 99.5.
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f,
                            juce::jmax (r.getWidth() - 1.0f, 0.0f), juce::jmax (r.getHeight() - 1.0f, 0.0f),
                            cornerSize, outlineThickness);
}

juce::Font LargeButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (fontHeight, juce::Font::plain);
}
