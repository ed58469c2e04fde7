#pragma once

#include "presets/ModernPresetSelector.h"
#include "presets/PresetCategory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class FavoritesManager;
class ProcessorPresetManager;

/** The preset browser: the selector bar and the logic behind it.

    Lists every preset file of the preset folder tree, builds the menu model
    (favourites, root presets, categories) for the bar, loads the preset picked
    in the menu or the previous or next one, saves into a category, deletes the
    current preset, and marks the preset modified when the parameters change.
    The current preset is known by its name on the parameter state tree; the
    name is shown with a trailing "*" while the preset is marked modified.
    Every operation rescans the folder; failures are silent. */
class ModernPresetSelectorWrapper : public juce::Component,
                                    public juce::Timer
{
public:
    /** `presetManager` points to the processor's ProcessorPresetManager and must outlive the browser. */
    ModernPresetSelectorWrapper (void* presetManager, std::function<void()> onPresetLoaded);
    ~ModernPresetSelectorWrapper() override;

    /** Load the preset before or after the current one in the preset list, wrapping round and
        passing over files that cannot be loaded; when none can, nothing changes. */
    void loadPreviousPreset();
    void loadNextPreset();

    /** Saves the current state as `name` in the category folder (the preset folder itself
        when `category` is empty), creating the folder when it is missing. A name or category
        that is not one plain file or folder name (empty, "." or "..", or holding a path
        separator) saves nothing and leaves the current name and flag as they were. */
    void savePresetToCategory (const juce::String& name, const juce::String& category);

    /** Deletes the current preset's file. When the current name is that of the file last
        loaded or saved here, that file goes, or nothing when it has gone; otherwise (a name
        restored by the host, for one) the first file of that name in the folder tree.
        A file that cannot be deleted stays the current preset. */
    void deleteCurrentPreset();

    void refresh();
    void loadPresetById (int id);

    /** Every preset file under `folder`, depth first: each folder's own presets, sorted,
        before those of its sub-folders, taken in sorted order. */
    void collectPresetFiles (const juce::File& folder, const juce::String& extension,
                             std::vector<juce::File>& presetList);

    /** Appends the menu rows for `folder` and sets `currentPresetId` to the id of the last
        listed preset named `currentText` without its trailing "*" characters. */
    void buildMenuModel (const juce::File& folder, const juce::String& extension,
                         std::vector<PresetCategory>& categories, int& currentPresetId,
                         const juce::String& currentText);

    /** The position in the preset list of the first file named after the current preset, or -1. */
    int currentPresetIndex();

    /** The first file named `name` met walking the folder tree in listing order, or an empty File. */
    juce::File findPresetFile (const juce::File& folder, const juce::String& name, const juce::String& extension);

    void setupHeartClickHandler (FavoritesManager* favorites);

    void resized() override;
    void timerCallback() override;

    ModernPresetSelector selector;
    ProcessorPresetManager* const presetManager;
    const std::function<void()> onPresetLoaded;

private:
    class PresetModifiedListener : public juce::ValueTree::Listener
    {
    public:
        explicit PresetModifiedListener (ModernPresetSelectorWrapper& ownerToNotify) : owner (ownerToNotify) {}

        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    private:
        ModernPresetSelectorWrapper& owner;
    };

    juce::String currentText() const;
    juce::ValueTree& stateTree() const;

    void stepThroughPresets (int direction);

    /** Load or save through the preset manager, remembering the file when it took effect. */
    bool loadPresetFile (const juce::File& file);
    bool savePresetFile (const juce::File& file);

    /** Runs a load or save of the file through the preset manager so that the framework's
        echo of the parameter values into the state tree does not mark the preset modified,
        and remembers the file when it took effect; returns the operation's answer. */
    bool runPresetOperation (const juce::File& file, const std::function<bool()>& operation);

    void rememberPresetFile (const juce::File& file);
    void forgetPresetFile();

    /** The file last loaded or saved here, when the current state and `name` are still its own. */
    juce::File rememberedPresetFile (const juce::String& name) const;

    juce::String lastShownText;
    PresetModifiedListener presetModifiedListener { *this };

    // So that delete removes the file the user loaded or saved, never a namesake: the file,
    // and the state tree it was loaded into or saved from.
    juce::File rememberedFile;
    juce::ValueTree rememberedState;
    bool ignoringStateChanges = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernPresetSelectorWrapper)
};
