/*
 * Turns a bundle on disk into a running stereo plug-in and moves parameter values, audio and state
 * in and out of it. load is the starting point: it uses the format list filled by the constructor,
 * the object's only state, and hands the prepared instance to the caller. The other functions keep
 * nothing between calls and work on the instance or file they are given. Parameters set by text
 * are looked up first by hashed identifier, then by name.
 */
#include "tools/testhost/PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

PluginHost::PluginHost()
{
    // The manager takes ownership of the format. As VST3 is the only one added, a bundle of
    // another kind yields no types in load.
    formatManager.addFormat (new juce::VST3PluginFormat());
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::load (const juce::File& bundle,
                                                             double sampleRate,
                                                             int blockSize,
                                                             juce::String& error)
{
    if (! bundle.exists())
    {
        error = "no plug-in at " + bundle.getFullPathName();
        return {};
    }

    juce::OwnedArray<juce::PluginDescription> types;

    for (auto* format : formatManager.getFormats())
        format->findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        error = "no plug-in types found in " + bundle.getFullPathName();
        return {};
    }

    // Only the first type found is used, even if the bundle holds several. On failure this call
    // supplies the error text.
    auto instance = formatManager.createPluginInstance (*types.getFirst(), sampleRate, blockSize, error);

    if (instance == nullptr)
        return {};

    // Only the first bus on each side is made stereo; further buses keep the layout the plug-in
    // reported. The checks cover plug-ins with no input or no output bus.
    auto layout = instance->getBusesLayout();

    if (! layout.inputBuses.isEmpty())
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();

    if (! layout.outputBuses.isEmpty())
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();

    // The layout comes before prepareToPlay, because buses are to be settled while the plug-in is
    // inactive.
    instance->setBusesLayout (layout);
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);

    // JUCE's VST3 host reads the latency just before it activates the plug-in,
    // and the plug-in only knows its latency once active. Its change notice
    // arrives later through the message loop; activating once more at the same
    // settings reads the value straight away, as a DAW's restart would.
    instance->releaseResources();
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

juce::String PluginHost::vst3ParameterIdFor (const juce::String& identifier)
{
    // JUCE plug-ins publish the hash of the identifier with the top bit cleared.
    const auto hash = static_cast<juce::uint32> (identifier.hashCode()) & 0x7fffffffu;
    // The result is the number in decimal, the form findParameter compares. "ab" hashes to 97 * 31
    // + 98 and gives "3105"; a hash of -1 gives "2147483647", never a negative number.
    return juce::String (hash);
}

// Every identifier is tried before any name, so a display name can't hide another parameter's
// identifier. Identifiers must match in case, since they are hashed; names need not.
juce::AudioProcessorParameter* PluginHost::findParameter (juce::AudioPluginInstance& instance,
                                                          const juce::String& identifierOrName)
{
    const auto vstId = vst3ParameterIdFor (identifierOrName);

    for (auto* parameter : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == vstId)
                return parameter;

    for (auto* parameter : instance.getParameters())
        if (parameter->getName (256).equalsIgnoreCase (identifierOrName))
            return parameter;

    return nullptr;
}

bool PluginHost::setParameterFromText (juce::AudioPluginInstance& instance,
                                       const juce::String& identifierOrName,
                                       const juce::String& valueText)
{
    auto* parameter = findParameter (instance, identifierOrName);

    if (parameter == nullptr)
        return false;

    // The plug-in itself turns the text into its 0 to 1 value; on a linear range from 0 to 10, "5"
    // would become 0.5.
    parameter->setValueNotifyingHost (parameter->getValueForText (valueText));
    return true;
}

bool PluginHost::setHostBypass (juce::AudioPluginInstance& instance, bool bypassed)
{
    auto* parameter = instance.getBypassParameter();

    if (parameter == nullptr)
        return false;

    parameter->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
    return true;
}

// blockSize must be at least 1, or the loop never advances. Output goes back to the position its
// input came from, so the plug-in's latency remains in the result, and a tail beyond the last
// sample isn't rendered.
void PluginHost::render (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, int blockSize)
{
    // The plug-in may use more channels than the audio has, and processBlock needs a buffer wide
    // enough for them all.
    const auto numChannels = juce::jmax (audio.getNumChannels(),
                                         instance.getTotalNumInputChannels(),
                                         instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 give 512 and 488.
        const auto length = juce::jmin (blockSize, audio.getNumSamples() - start);
        // The final true reuses the memory already allocated. Clearing then silences channels the
        // audio doesn't fill, which would otherwise still hold the previous block's output.
        block.setSize (numChannels, length, false, false, true);
        block.clear();

        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            block.copyFrom (channel, 0, audio, channel, start, length);

        instance.processBlock (block, midi);
        // Drops events the plug-in may have left, so they aren't fed into the next block.
        midi.clear();

        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            audio.copyFrom (channel, start, block, channel, 0, length);
    }
}

juce::MemoryBlock PluginHost::saveState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

void PluginHost::restoreState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    instance.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}

bool PluginHost::readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate)
{
    auto stream = file.createInputStream();

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    // The reader takes over the stream, and the true has it deleted even when no reader can be
    // made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    // AudioBuffer counts samples in an int, so a longer file is refused before the cast below
    // could cut its length.
    if (reader == nullptr || reader->lengthInSamples > std::numeric_limits<int>::max())
        return false;

    const auto length = static_cast<int> (reader->lengthInSamples);
    audio.setSize (static_cast<int> (reader->numChannels), length);
    sampleRate = reader->sampleRate;
    return reader->read (&audio, 0, length, 0, true, true);
}

bool PluginHost::writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // An output stream on an existing file appends to it, so the old file has to go first.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    // At 32 bits JUCE writes floating-point samples, so peaks above 1.0 aren't clipped. If no
    // writer is made, stream still owns the file stream and closes it.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                          static_cast<unsigned int> (audio.getNumChannels()),
                                                                          32, {}, 0));
    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
