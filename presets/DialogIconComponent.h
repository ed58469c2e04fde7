#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The round glyph of a styled dialog: 1 download, 2 cross, 3 and 4 exclamation
    mark in a square, 5 information sign; any other type draws only the dark disc. */
class DialogIconComponent : public juce::Component
{
public:
    explicit DialogIconComponent (int iconType);
    ~DialogIconComponent() override;

    void paint (juce::Graphics&) override;

private:
    const int iconType;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogIconComponent)
};
