/*
 * Replaces the inherited button font with a larger one of fixed height.
 */
#include "editor/PresetNavButtonLookAndFeel.h"

juce::Font PresetNavButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (fontHeight, juce::Font::plain);
}
