#include "presets/PresetFileWriting.h"

namespace PresetFileWriting
{
namespace
{
constexpr int writeBufferSize = 16384;
}

bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& data)
{
    // The hidden ".tmp" name keeps a file left behind by a crash out of the preset list.
    const auto temporaryName = ".zelvaron-save-" + juce::String::toHexString (juce::Random().nextInt());
    const juce::TemporaryFile temporary (target,
                                         target.getParentDirectory().getNonexistentChildFile (temporaryName, ".tmp", false));

    {
        juce::FileOutputStream stream (temporary.getFile(), writeBufferSize);

        if (! stream.openedOk())
            return false;

        if (! data.isEmpty() && ! stream.write (data.getData(), data.getSize()))
            return false;

        stream.flush();

        if (stream.getStatus().failed())
            return false;
    }

    // A short write (disk full, size limit) leaves the stream's status clean, so the
    // length on disk is checked as well.
    if (temporary.getFile().getSize() != static_cast<juce::int64> (data.getSize()))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace PresetFileWriting
