#include "presets/PresetSubMenu.h"

#include "presets/FavoritesManager.h"

PresetSubMenu::PresetSubMenu() {}
PresetSubMenu::~PresetSubMenu() { stopTimer(); }
void PresetSubMenu::setItems (const std::vector<MenuItem>& newItems) { items = newItems; }
void PresetSubMenu::mouseMove (const juce::MouseEvent&) {}
void PresetSubMenu::mouseExit (const juce::MouseEvent&) {}
void PresetSubMenu::mouseDown (const juce::MouseEvent&) {}
void PresetSubMenu::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}
void PresetSubMenu::paint (juce::Graphics&) {}
bool PresetSubMenu::keyPressed (const juce::KeyPress&) { return false; }
void PresetSubMenu::focusGained (FocusChangeType) {}
void PresetSubMenu::focusLost (FocusChangeType) {}
void PresetSubMenu::resized() {}
void PresetSubMenu::timerCallback() {}
void PresetSubMenu::scrollBarMoved (juce::ScrollBar*, double) {}
void PresetSubMenu::updateScrollBar() {}
void PresetSubMenu::ensureItemVisible (int) {}
void PresetSubMenu::settleHover() {}
int PresetSubMenu::itemWidth() const { return getWidth(); }
int PresetSubMenu::indexAt (int) const { return -1; }
bool PresetSubMenu::isInHeartBox (int, juce::Point<float>) const { return false; }
void PresetSubMenu::trackPointer() {}
