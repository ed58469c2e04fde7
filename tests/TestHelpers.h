#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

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
