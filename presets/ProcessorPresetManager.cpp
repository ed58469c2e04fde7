#include "presets/ProcessorPresetManager.h"

#include "presets/PresetFileWriting.h"
#include "processor/UntrustedXmlReader.h"

namespace
{
// A property's value, or its absence, so that a failed save can put it back exactly.
struct PropertySnapshot
{
    PropertySnapshot (const juce::ValueTree& tree, const juce::Identifier& propertyName)
        : name (propertyName),
          existed (tree.hasProperty (propertyName)),
          value (tree.getProperty (propertyName))
    {
    }

    void restore (juce::ValueTree& tree) const
    {
        if (existed)
            tree.setProperty (name, value, nullptr);
        else
            tree.removeProperty (name, nullptr);
    }

    juce::Identifier name;
    bool existed;
    juce::var value;
};
} // namespace

ProcessorPresetManager::ProcessorPresetManager (juce::AudioProcessor& processorToUse,
                                                juce::AudioProcessorValueTreeState& stateToUse,
                                                const juce::File& directory,
                                                const juce::String& extension)
    : valueTreeState (stateToUse),
      presetDirectory (directory),
      presetExtension (extension),
      processor (processorToUse)
{
    // A folder that cannot be created only makes the saves fail later, silently.
    if (! presetDirectory.exists())
        presetDirectory.createDirectory();

    valueTreeState.state.setProperty (currentPresetProperty, "Default", nullptr);
    valueTreeState.state.setProperty (presetModifiedProperty, false, nullptr);

    favoritesManager = std::make_unique<FavoritesManager> (presetDirectory);

    ensureDefaultPresetExists();
}

ProcessorPresetManager::~ProcessorPresetManager() = default;

bool ProcessorPresetManager::savePreset (const juce::File& file)
{
    auto& tree = valueTreeState.state;
    const PropertySnapshot previousName (tree, currentPresetProperty);
    const PropertySnapshot previousFlag (tree, presetModifiedProperty);

    // Set before the state is taken, so that the file carries its own name and a clear flag.
    tree.setProperty (currentPresetProperty, file.getFileNameWithoutExtension(), nullptr);
    tree.setProperty (presetModifiedProperty, false, nullptr);

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    if (PresetFileWriting::replaceFileContent (file, state))
        return true;

    // Nothing was saved, so the browser must not show the new name as the current preset.
    previousName.restore (tree);
    previousFlag.restore (tree);
    return false;
}

bool ProcessorPresetManager::loadPreset (const juce::File& file)
{
    juce::MemoryBlock state;

    {
        juce::FileInputStream stream (file);

        if (! stream.openedOk())
            return false;

        // One byte more than the processor takes is enough to refuse a file that is too long.
        stream.readIntoMemoryBlock (state, static_cast<int> (UntrustedXmlReader::maximumBytes + 1));
    }

    // The processor would ignore such a file anyway; refusing it here also keeps the
    // current name and flag, so an unreadable preset is not shown as loaded.
    if (! isAcceptedState (state))
        return false;

    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    // The file's present name wins over the one stored inside it, so a renamed file loads under its new name.
    valueTreeState.state.setProperty (currentPresetProperty, file.getFileNameWithoutExtension(), nullptr);
    valueTreeState.state.setProperty (presetModifiedProperty, false, nullptr);
    return true;
}

void ProcessorPresetManager::ensureDefaultPresetExists()
{
    const auto defaultFile = presetDirectory.getChildFile ("Default" + presetExtension);

    // An existing "Default" is the user's and is never overwritten, whatever it holds.
    if (! defaultFile.existsAsFile())
        savePreset (defaultFile);
}

bool ProcessorPresetManager::isAcceptedState (const juce::MemoryBlock& block) const
{
    // The same test the processor applies when it restores a state.
    const auto xml = UntrustedXmlReader::readBinary (block.getData(), block.getSize());
    return xml != nullptr && xml->hasTagName (valueTreeState.state.getType());
}
