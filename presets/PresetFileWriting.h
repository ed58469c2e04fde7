#pragma once

#include <juce_core/juce_core.h>

/** Writing the preset folder's files so that a failed write never costs what was there. */
namespace PresetFileWriting
{
/** Writes the data beside the target and renames it over the target only once it is
    complete and of the right length; false, with the target untouched, when any step
    fails (no permission, a full disk, a size limit). */
bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& data);
} // namespace PresetFileWriting
