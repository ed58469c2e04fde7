#include "editor/AutoGainButtonLookAndFeel.h"

AutoGainButtonLookAndFeel& AutoGainButtonLookAndFeel::getSharedInstance()
{
    // Made on first use, with thread-safe initialisation, and kept until the
    // library unloads: every editor's "AG" toggle draws with this one object.
    static AutoGainButtonLookAndFeel instance;
    return instance;
}

void AutoGainButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto r = button.getLocalBounds().toFloat();
    const auto colour = button.getToggleState() ? juce::Colours::white
                                                : juce::Colours::white.withAlpha (offAlpha);

    g.setColour (colour);
    g.drawRect (r, frameThickness);

    g.setColour (colour);
    g.setFont (juce::Font (fontHeight, juce::Font::bold));
    g.drawText (button.getButtonText(), r, juce::Justification::centred, true);
}
