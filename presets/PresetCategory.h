#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One row of the preset menu: "Favorites", a preset directly in the preset
    folder, or a category folder, with the presets it lists.

    The three lists always have the same length, at least one. An id is the
    preset's position in the browser's depth-first preset list. */
struct PresetCategory
{
    /** The label of the favourites' row, which the menu draws with a heart. */
    static inline const juce::String favoritesName { "Favorites" };

    juce::String name;
    juce::StringArray presetNames;
    std::vector<int> presetIds;
    std::vector<juce::File> presetFiles;
};
