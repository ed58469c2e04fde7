#pragma once

// What the tests share: parameters, states, test signals and comparisons of buffers and bits.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <vector>

//==============================================================================
// Parameters and states

/** Sets a parameter from its real value, as a host's automation would. */
inline void setReal (juce::RangedAudioParameter* parameter, float value)
{
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** The processor's state blob, as a host saves it. */
inline juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** A state blob of another plug-in: well-formed, with a root this processor does not take. */
inline juce::MemoryBlock foreignState()
{
    juce::XmlElement foreign ("SomeOtherPlugin");
    foreign.createNewChildElement ("PARAM")->setAttribute ("id", "drive");
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (foreign, blob);
    return blob;
}

/** A new, empty folder under the test process's private home (the test main
    points HOME at a fresh temporary folder), so that parallel test processes
    never share one. Check isDirectory() before use. */
inline juce::File freshFolder (const char* name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile (name, "");
    folder.createDirectory();
    return folder;
}

/** Lowers the largest file this process may write, so that a write fails part-way as on a full disk. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        auto limited = previous;
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

/** The whole-sample latency of the chain's 2x oversampler, worked out by JUCE's own. */
inline int oversamplerLatency()
{
    juce::dsp::Oversampling<float> reference (2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    reference.initProcessing (512);
    return static_cast<int> (reference.getLatencyInSamples());
}

//==============================================================================
// Test signals, all deterministic

/** Seeded white noise, uniform in -level ... level. */
inline std::vector<float> noise (int length, float level, int seed = 1)
{
    juce::Random random (seed);
    std::vector<float> samples (static_cast<size_t> (length));

    for (auto& s : samples)
        s = level * (2.0f * random.nextFloat() - 1.0f);

    return samples;
}

/** Seeded full-scale white noise on every channel, one channel after another. */
inline juce::AudioBuffer<float> noiseBuffer (int numChannels, int length, int seed = 1)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, length);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < length; ++i)
            buffer.setSample (channel, i, 2.0f * random.nextFloat() - 1.0f);

    return buffer;
}

/** Sample `index` of a sine at the given rate. */
inline float sineSample (double frequency, int index, double sampleRate, float level)
{
    return level * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * index / sampleRate);
}

/** Stereo material: a 220 Hz and a 331 Hz sine and a little noise. */
inline juce::AudioBuffer<float> stereoTones (int numSamples, double sampleRate, float amplitude = 0.3f, int seed = 1)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (seed);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = static_cast<float> (i / sampleRate);
        buffer.setSample (0, i, amplitude * std::sin (juce::MathConstants<float>::twoPi * 220.0f * t)
                                    + 0.01f * (random.nextFloat() - 0.5f));
        buffer.setSample (1, i, amplitude * std::sin (juce::MathConstants<float>::twoPi * 331.0f * t)
                                    + 0.01f * (random.nextFloat() - 0.5f));
    }

    return buffer;
}

/** A block of two tones and a little noise, different on every channel and for
    every `blockNumber`, at a level the drive engine sees in use. */
inline juce::AudioBuffer<float> toneBlock (int numChannels, int numSamples, int blockNumber, float level = 0.3f)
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

/** The input as a pure delay of `latency` samples that started silent gives it back. */
inline juce::AudioBuffer<float> delayed (const juce::AudioBuffer<float>& input, int latency)
{
    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
    output.clear();

    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        if (latency < input.getNumSamples())
            output.copyFrom (channel, latency, input, channel, 0, input.getNumSamples() - latency);

    return output;
}

//==============================================================================
// Comparisons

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

/** True when one channel holds the same samples in both buffers. */
inline bool equalChannel (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    if (a.getNumSamples() != b.getNumSamples())
        return false;

    for (int i = 0; i < a.getNumSamples(); ++i)
        if (a.getSample (channel, i) != b.getSample (channel, i))
            return false;

    return true;
}

/** The first sample in start ... end - 1 where any channel differs, or -1. */
inline int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int end)
{
    for (int i = start; i < end; ++i)
        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return i;

    return -1;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

inline bool allZero (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample (channel, i) != 0.0f)
                return false;

    return true;
}

/** Compares the bit patterns, so that +0 and -0 count as different. */
inline ::testing::AssertionResult sameBits (const float* expected, const float* actual, size_t numSamples)
{
    for (size_t i = 0; i < numSamples; ++i)
        if (std::memcmp (expected + i, actual + i, sizeof (float)) != 0)
            return ::testing::AssertionFailure() << "sample " << i << ": expected " << expected[i] << ", got " << actual[i];

    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult sameBits (float expected, float actual)
{
    if (std::memcmp (&expected, &actual, sizeof (float)) == 0)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual;
}
