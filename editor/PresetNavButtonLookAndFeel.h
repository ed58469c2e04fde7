#pragma once

#include "editor/LargeButtonLookAndFeel.h"

/** The preset buttons "<", ">", "+" and "-": the large buttons' face with a larger text. */
class PresetNavButtonLookAndFeel : public LargeButtonLookAndFeel
{
public:
    PresetNavButtonLookAndFeel() = default;
    ~PresetNavButtonLookAndFeel() override = default;

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    static constexpr float fontHeight = 65.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNavButtonLookAndFeel)
};
