#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Holds the last few input samples of each channel, so that a bypassed block
    comes out as late as a processed one: the host compensates for the latency
    the plug-in reports, bypassed or not.

    It is fed with every block's input; a bypassed block is replaced by the
    input of `delay` samples before. Nothing allocates after prepare.
*/
class BypassDelayLine
{
public:
    static constexpr int maxChannels = 2;

    /** Sizes the line for the given delay in samples and fills it with silence. */
    void prepare (int delaySamples);

    int getDelay() const noexcept { return delay; }

    /** Remembers the first numChannels channels of the block without changing it. */
    void push (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept;

    /** Remembers the block and replaces it with the input of `delay` samples before. */
    void process (juce::AudioBuffer<float>& buffer, int numChannels) noexcept;

private:
    /** Stores numSamples of input and, when output is not null, writes the
        delayed samples there; output may be the input itself. */
    void run (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>* output, int numChannels) noexcept;

    juce::AudioBuffer<float> line;
    int delay = 0;
    int writePosition = 0;
};
