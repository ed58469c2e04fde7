#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

/** Stereo 2x oversampling with one half-band equiripple FIR stage, designed
    and rounded exactly as juce::dsp::Oversampling<float> does at maximum
    quality without integer latency, so that its output is bit for bit the
    same. It keeps each channel's past input in a history that moves once per
    block instead of on every sample, which lets several output samples be
    worked out side by side.

    Switched off it passes the samples through and reports no latency, like
    JUCE's object built with factor 0.
*/
class HalfBandOversampler
{
public:
    static constexpr size_t maxChannels = 2;

    explicit HalfBandOversampler (bool oversampling);

    /** Sizes every buffer for blocks of up to maximumBlockSize samples at the
        host rate and clears the state; nothing allocates after this. */
    void initProcessing (size_t maximumBlockSize);

    void reset() noexcept;

    /** The delay of an up-and-down pass in host-rate samples; fractional. */
    float getLatencyInSamples() const noexcept { return latency; }

    size_t getOversamplingFactor() const noexcept { return oversampling ? 2 : 1; }

    /** Upsamples the input's channels (at most two) into the buffer this
        object owns and returns that two-channel buffer, twice as long as the
        input when oversampling. A channel the input lacks keeps what it held. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept;

    /** Filters and decimates the owned buffer into the output's channels. */
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;

private:
    /** Past samples followed by room for one block; after each block its last
        `past` samples are moved to the front. */
    struct History
    {
        void allocate (size_t pastLength, size_t maximumBlockSize);
        void clear() noexcept;
        float* current() noexcept { return samples.data() + past; }
        void keepLast (size_t numSamples) noexcept;

        std::vector<float> samples;
        size_t past = 0;
    };

    bool oversampling;
    float latency = 0.0f;
    size_t maxBlockSize = 0;
    bool ready = false;

    // The taps the stage uses: every other one from the start to the centre,
    // and the centre tap, for the upsampling and the downsampling filters.
    std::vector<float> tapsUp, tapsDown;
    float centreUp = 0.0f, centreDown = 0.0f;

    std::array<History, maxChannels> upHistory, evenHistory, oddHistory;
    juce::AudioBuffer<float> oversampledBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalfBandOversampler)
};
