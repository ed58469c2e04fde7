#include "presets/ModernPresetMenu.h"

#include "presets/FavoritesManager.h"

ModernPresetMenu::ModernPresetMenu() : subMenu (std::make_unique<PresetSubMenu>()) {}
ModernPresetMenu::~ModernPresetMenu() {}
void ModernPresetMenu::setCategories (const std::vector<PresetCategory>& rows, int current) { categories = rows; currentPresetId = current; }
void ModernPresetMenu::autoExpandCurrentCategory() {}
void ModernPresetMenu::setOnPresetSelected (std::function<void (int)> callback) { onPresetSelected = std::move (callback); }
void ModernPresetMenu::showSubMenu (int) {}
void ModernPresetMenu::mouseMove (const juce::MouseEvent&) {}
void ModernPresetMenu::mouseEnter (const juce::MouseEvent&) {}
void ModernPresetMenu::mouseExit (const juce::MouseEvent&) {}
void ModernPresetMenu::mouseDown (const juce::MouseEvent&) {}
void ModernPresetMenu::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}
void ModernPresetMenu::paint (juce::Graphics&) {}
bool ModernPresetMenu::keyPressed (const juce::KeyPress&) { return false; }
void ModernPresetMenu::focusGained (FocusChangeType) {}
void ModernPresetMenu::focusLost (FocusChangeType) {}
void ModernPresetMenu::resized() {}
void ModernPresetMenu::scrollBarMoved (juce::ScrollBar*, double) {}
void ModernPresetMenu::hideSubMenu() {}
void ModernPresetMenu::positionSubMenu (int) {}
void ModernPresetMenu::ensureRowVisible (int) {}
void ModernPresetMenu::updateScrollBar() {}
int ModernPresetMenu::rowAt (int) const { return -1; }
bool ModernPresetMenu::rowHasPresets (int) const { return false; }
