#pragma once

#include "presets/FavoritesManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Writes the processor's state to preset files and reads them back.

    A preset file holds exactly one state blob of the processor. The current
    preset's name and a modified flag live on the parameter state tree, so every
    blob carries them. No operation reports an error: a failed save or load
    leaves the files, the parameters, the name and the flag as they were. */
class ProcessorPresetManager
{
public:
    /** Creates the folder when it is missing, names the current preset "Default",
        loads the favourites and writes the "Default" preset if it has no file yet. */
    ProcessorPresetManager (juce::AudioProcessor& processor,
                            juce::AudioProcessorValueTreeState& valueTreeState,
                            const juce::File& presetDirectory,
                            const juce::String& presetExtension);
    ~ProcessorPresetManager();

    /** Makes the file the current preset and writes the processor's state into it,
        replacing any file of that name. False when the file could not be written; the
        name and flag are then as they were. */
    bool savePreset (const juce::File& file);

    /** Reads the file into the processor and makes it the current preset, named after the file.
        False when the file cannot be read or holds no state of this plug-in; nothing changes then. */
    bool loadPreset (const juce::File& file);

    /** Writes the "Default" preset from the current state when its file is missing. */
    void ensureDefaultPresetExists();

    juce::AudioProcessorValueTreeState& valueTreeState;
    const juce::Identifier presetModifiedProperty { "Preset_Has_Been_Modified" };
    const juce::Identifier currentPresetProperty { "Current_Selected_Preset" };
    const juce::File presetDirectory;
    const juce::String presetExtension;
    std::unique_ptr<FavoritesManager> favoritesManager;

private:
    bool isAcceptedState (const juce::MemoryBlock& block) const;

    juce::AudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorPresetManager)
};
