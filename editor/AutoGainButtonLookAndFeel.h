#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The "AG" toggle: a framed label, full white while on and 40 % white while off,
    with no tick box and no fill.

    One instance serves every editor in the process: getSharedInstance() creates
    it the first time an editor asks and it lives until the library unloads, so
    it outlives every button that uses it. */
class AutoGainButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    AutoGainButtonLookAndFeel() = default;
    ~AutoGainButtonLookAndFeel() override = default;

    static AutoGainButtonLookAndFeel& getSharedInstance();

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    static constexpr float frameThickness = 4.0f;
    static constexpr float fontHeight = 60.0f;
    static constexpr float offAlpha = 0.4f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoGainButtonLookAndFeel)
};
