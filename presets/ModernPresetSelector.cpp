#include "presets/ModernPresetSelector.h"

void DimmedOverlay2::mouseDown (const juce::MouseEvent&) { if (onClick) onClick(); }
void DimmedOverlay2::paint (juce::Graphics& g) { g.fillAll (juce::Colours::black.withAlpha (alpha)); }

ModernPresetSelector::ModernPresetSelector() {}
ModernPresetSelector::~ModernPresetSelector() { stopTimer(); hideMenu(); }
void ModernPresetSelector::showMenu() {}
void ModernPresetSelector::hideMenu() {}
void ModernPresetSelector::mouseEnter (const juce::MouseEvent&) {}
void ModernPresetSelector::mouseExit (const juce::MouseEvent&) {}
void ModernPresetSelector::mouseDown (const juce::MouseEvent&) { showMenu(); }
void ModernPresetSelector::paint (juce::Graphics&) {}
void ModernPresetSelector::timerCallback() {}
