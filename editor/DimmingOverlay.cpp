/*
 * Covers a component with half-transparent black, taking its size at the moment showOver is
 * called.
 */
#include "editor/DimmingOverlay.h"

namespace
{
constexpr float dimmingAlpha = 0.5f;
} // namespace

DimmingOverlay::DimmingOverlay()
{
    setInterceptsMouseClicks (true, false);
    setAlwaysOnTop (true);
}

DimmingOverlay::~DimmingOverlay() = default;

void DimmingOverlay::showOver (juce::Component& topLevel)
{
    topLevel.addAndMakeVisible (*this);
    // Child bounds are relative to the parent, hence the zero origin.
    setBounds (0, 0, topLevel.getWidth(), topLevel.getHeight());
    setVisible (true);
}

void DimmingOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (dimmingAlpha));
}
