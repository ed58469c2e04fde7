#pragma once

#include "editor/LargeButtonLookAndFeel.h"

/** The "A" and "B" compare buttons: the large buttons' face with the largest text. */
class ABButtonLookAndFeel : public LargeButtonLookAndFeel
{
public:
    ABButtonLookAndFeel() = default;
    ~ABButtonLookAndFeel() override = default;

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    static constexpr float fontHeight = 84.5f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABButtonLookAndFeel)
};
