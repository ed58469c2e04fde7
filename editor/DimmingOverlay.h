#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dark layer behind the about box. Always on top; it swallows clicks on itself
    (so a click on the dimmed editor does nothing) and lets its children have theirs. */
class DimmingOverlay : public juce::Component
{
public:
    DimmingOverlay();
    ~DimmingOverlay() override;

    /** Adds the layer to the component (the editor's top-level one) over its whole area. */
    void showOver (juce::Component& topLevel);

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DimmingOverlay)
};
