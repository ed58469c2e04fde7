#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The face of the editor's text buttons (INFO and BYPASS, and through its
    subclasses the preset and A/B buttons): a dark rounded fill, brighter under
    the mouse and darker while pressed, over a soft shadow, with a faint outline. */
class LargeButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    LargeButtonLookAndFeel() = default;
    ~LargeButtonLookAndFeel() override = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    static constexpr juce::uint32 baseColour = 0xff2a2a2a;
    static constexpr float cornerSize = 8.0f;
    static constexpr float fontHeight = 50.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LargeButtonLookAndFeel)
};
