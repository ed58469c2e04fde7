#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** Deterministic multi-channel test blocks for the engine tests. */
namespace EngineTestSignals
{
/** A block of two tones and a little pseudo-random noise, different on every channel and for
    every `blockNumber`, at a level the engine sees in use.
*/
inline juce::AudioBuffer<float> block (int numChannels, int numSamples, int blockNumber, float level = 0.3f)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (1000 + blockNumber);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int k = 0; k < numSamples; ++k)
        {
            const auto t = (float) (blockNumber * numSamples + k);
            const auto x = std::sin (0.021f * t + (float) channel) + 0.4f * std::sin (0.31f * t) + 0.1f * (random.nextFloat() - 0.5f);
            buffer.setSample (channel, k, level * x);
        }

    return buffer;
}

inline bool allZero (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int k = 0; k < buffer.getNumSamples(); ++k)
            if (buffer.getSample (channel, k) != 0.0f)
                return false;

    return true;
}
} // namespace EngineTestSignals
