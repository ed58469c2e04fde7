#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <vector>

/** Sets a parameter from its real value, as a host's automation would. */
inline void setReal (juce::RangedAudioParameter* parameter, float value)
{
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Seeded white noise, uniform in -level ... level. */
inline std::vector<float> noise (int length, float level, int seed = 1)
{
    juce::Random random (seed);
    std::vector<float> samples (static_cast<size_t> (length));

    for (auto& s : samples)
        s = level * (2.0f * random.nextFloat() - 1.0f);

    return samples;
}

/** True when both buffers hold the same samples (equal as floats) from sample `start` on. */
inline bool equalSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start = 0)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = start; i < a.getNumSamples(); ++i)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return false;

    return true;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}
