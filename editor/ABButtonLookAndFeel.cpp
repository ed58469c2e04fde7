/*
 * Draws the button text at one fixed height, ignoring the button's size.
 */
#include "editor/ABButtonLookAndFeel.h"

juce::Font ABButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (fontHeight, juce::Font::plain);
}
