#include "processor/HalfBandOversampler.h"
#include "tests/TestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr size_t maxBlock = 512;

using JuceOversampling = juce::dsp::Oversampling<float>;

std::unique_ptr<JuceOversampling> makeJuceOversampling (size_t factor)
{
    auto oversampling = std::make_unique<JuceOversampling> (2, factor, JuceOversampling::filterHalfBandFIREquiripple,
                                                            true, false);
    oversampling->initProcessing (maxBlock);
    return oversampling;
}

enum class Material { noise, sine, quietAndSigned };

// Host-rate input for one block; quietAndSigned mixes exact and negative zeros,
// tiny and large values, where a changed order of additions would show.
void fill (juce::AudioBuffer<float>& buffer, size_t numSamples, Material material, juce::Random& random, double& phase)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        auto channelPhase = phase;

        for (size_t i = 0; i < numSamples; ++i)
        {
            switch (material)
            {
                case Material::noise:
                    samples[i] = 2.0f * random.nextFloat() - 1.0f;
                    break;
                case Material::sine:
                    samples[i] = 0.7f * static_cast<float> (std::sin (channelPhase * (1.0 + 0.5 * channel)));
                    channelPhase += 0.031;
                    break;
                case Material::quietAndSigned:
                {
                    const float choices[] = { 0.0f, -0.0f, 1.0e-30f, -3.0e-38f, 1.0e6f, -0.5f };
                    samples[i] = random.nextInt (4) == 0 ? choices[random.nextInt (6)] : 0.0f;
                    break;
                }
            }
        }
    }

    phase += 0.031 * static_cast<double> (numSamples);
}

// A nonlinear change of the oversampled block, as the drive section makes,
// so that the down filter sees material its up filter did not make.
void shape (juce::dsp::AudioBlock<float>& block, size_t numChannels)
{
    for (size_t channel = 0; channel < numChannels; ++channel)
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            block.setSample (static_cast<int> (channel), static_cast<int> (i),
                             std::tanh (3.0f * block.getSample (static_cast<int> (channel), static_cast<int> (i))));
}

/** Ours and JUCE's with the same settings, fed the same blocks. */
struct OversamplerPair
{
    explicit OversamplerPair (bool oversampling)
        : ours (oversampling), reference (makeJuceOversampling (oversampling ? 1 : 0))
    {
        ours.initProcessing (maxBlock);
    }

    // Runs one block of numChannels channels up, shaped, and down through both
    // and checks the upsampled blocks (both channels) and the outputs.
    void runBlock (juce::AudioBuffer<float>& input, size_t numChannels, size_t numSamples, bool shapeBetween)
    {
        auto inputBlock = juce::dsp::AudioBlock<float> (input).getSubsetChannelBlock (0, numChannels).getSubBlock (0, numSamples);
        juce::AudioBuffer<float> copy (input);
        auto copyBlock = juce::dsp::AudioBlock<float> (copy).getSubsetChannelBlock (0, numChannels).getSubBlock (0, numSamples);

        auto upOurs = ours.processSamplesUp (inputBlock);
        auto upJuce = reference->processSamplesUp (copyBlock);
        ASSERT_EQ (upOurs.getNumChannels(), upJuce.getNumChannels());
        ASSERT_EQ (upOurs.getNumSamples(), upJuce.getNumSamples());

        for (size_t channel = 0; channel < upJuce.getNumChannels(); ++channel)
            ASSERT_TRUE (sameBits (upJuce.getChannelPointer (channel), upOurs.getChannelPointer (channel), upJuce.getNumSamples()))
                << "up, block " << blockIndex << ", channel " << channel;

        if (shapeBetween)
        {
            shape (upOurs, numChannels);
            shape (upJuce, numChannels);
        }

        ours.processSamplesDown (inputBlock);
        reference->processSamplesDown (copyBlock);

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            ASSERT_TRUE (sameBits (copy.getReadPointer (channel), input.getReadPointer (channel), numSamples))
                << "down, block " << blockIndex << ", channel " << channel;

        ++blockIndex;
    }

    void reset()
    {
        ours.reset();
        reference->reset();
    }

    HalfBandOversampler ours;
    std::unique_ptr<JuceOversampling> reference;
    int blockIndex = 0;
};

// Block sizes from one sample to the prepared maximum, some shorter than the
// filters' delay lines and some not a multiple of the lanes.
std::vector<size_t> blockSizes (juce::Random& random, int count)
{
    std::vector<size_t> sizes { 1, maxBlock, 2, 3, 15, 16, 17, 31, 64, 1, 1, 100, maxBlock - 1, maxBlock };

    while (static_cast<int> (sizes.size()) < count)
        sizes.push_back (static_cast<size_t> (1 + random.nextInt (static_cast<int> (maxBlock))));

    return sizes;
}
} // namespace

TEST (HalfBandOversampler, MatchesJuceBitForBitInStereoAndMono)
{
    struct Case { Material material; bool shapeBetween; const char* name; };
    const Case cases[] = {
        { Material::noise, false, "noise" },
        { Material::sine, true, "sine, shaped" },
        { Material::noise, true, "noise, shaped" },
        { Material::quietAndSigned, false, "zeros and extremes" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OversamplerPair pair (true);
        juce::Random random (17);
        juce::AudioBuffer<float> input (2, static_cast<int> (maxBlock));
        auto phase = 0.0;
        const auto sizes = blockSizes (random, 120);

        // Stereo first, then mono blocks: the second oversampled lane keeps
        // what the last stereo block left in it, as in JUCE.
        for (size_t b = 0; b < sizes.size(); ++b)
        {
            const auto numChannels = b < 80 ? size_t { 2 } : size_t { 1 };
            fill (input, sizes[b], c.material, random, phase);
            pair.runBlock (input, numChannels, sizes[b], c.shapeBetween);

            if (HasFatalFailure())
                return;
        }
    }
}

TEST (HalfBandOversampler, MatchesJuceThroughAReset)
{
    OversamplerPair pair (true);
    juce::Random random (5);
    juce::AudioBuffer<float> input (2, static_cast<int> (maxBlock));
    auto phase = 0.0;

    for (int round = 0; round < 3; ++round)
    {
        for (auto size : blockSizes (random, 30))
        {
            // The last round is mono, which shows what a reset leaves in the
            // oversampled lane a mono block does not touch.
            fill (input, size, round == 1 ? Material::sine : Material::noise, random, phase);
            pair.runBlock (input, round == 2 ? 1 : 2, size, true);
            ASSERT_FALSE (HasFatalFailure());
        }

        // Mid-stream, with the histories full and the up buffer holding a block.
        pair.reset();
    }

    // After a reset an impulse gives the plain impulse responses again.
    HalfBandOversampler fresh (true);
    fresh.initProcessing (maxBlock);
    juce::AudioBuffer<float> impulse (2, 64), impulseCopy (2, 64);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, -1.0f);
    impulseCopy.makeCopyOf (impulse);
    auto block = juce::dsp::AudioBlock<float> (impulse);
    auto copyBlock = juce::dsp::AudioBlock<float> (impulseCopy);
    fresh.processSamplesUp (block);
    fresh.processSamplesDown (block);
    pair.ours.processSamplesUp (copyBlock);
    pair.ours.processSamplesDown (copyBlock);

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_TRUE (sameBits (impulse.getReadPointer (channel), impulseCopy.getReadPointer (channel), 64));
}

TEST (HalfBandOversampler, ReportsJucesLatency)
{
    const auto reference = makeJuceOversampling (1);
    HalfBandOversampler ours (true);
    ours.initProcessing (maxBlock);

    EXPECT_GT (ours.getLatencyInSamples(), 0.0f);
    EXPECT_EQ (ours.getLatencyInSamples(), reference->getLatencyInSamples());
    EXPECT_EQ (ours.getOversamplingFactor(), reference->getOversamplingFactor());

    // An impulse comes out of the up-and-down pass centred on that latency.
    juce::AudioBuffer<float> impulse (1, 256);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    auto block = juce::dsp::AudioBlock<float> (impulse);
    ours.processSamplesUp (block);
    ours.processSamplesDown (block);

    const auto peak = std::distance (impulse.getReadPointer (0),
                                     std::max_element (impulse.getReadPointer (0), impulse.getReadPointer (0) + 256));
    EXPECT_LE (std::abs (static_cast<float> (peak) - ours.getLatencyInSamples()), 0.5f);
}

TEST (HalfBandOversampler, PassesThroughExactlyWhenOff)
{
    OversamplerPair pair (false);
    HalfBandOversampler off (false);
    off.initProcessing (maxBlock);
    EXPECT_EQ (off.getLatencyInSamples(), 0.0f);
    EXPECT_EQ (pair.ours.getLatencyInSamples(), 0.0f);
    EXPECT_EQ (pair.reference->getLatencyInSamples(), 0.0f);
    EXPECT_EQ (off.getOversamplingFactor(), size_t { 1 });

    juce::Random random (9);
    juce::AudioBuffer<float> input (2, static_cast<int> (maxBlock));
    auto phase = 0.0;

    for (auto size : blockSizes (random, 20))
    {
        fill (input, size, Material::noise, random, phase);
        const juce::AudioBuffer<float> original (input);

        // Up alone must hand back the input itself, down must put it back.
        auto block = juce::dsp::AudioBlock<float> (input).getSubBlock (0, size);
        auto up = off.processSamplesUp (block);
        ASSERT_EQ (up.getNumSamples(), size);

        for (size_t channel = 0; channel < 2; ++channel)
            ASSERT_TRUE (sameBits (original.getReadPointer (static_cast<int> (channel)), up.getChannelPointer (channel), size));

        off.processSamplesDown (block);

        for (int channel = 0; channel < 2; ++channel)
            ASSERT_TRUE (sameBits (original.getReadPointer (channel), input.getReadPointer (channel), size));

        // And the pair agrees with JUCE's zero-stage object, mono included.
        pair.runBlock (input, size % 2 == 0 ? 2 : 1, size, true);
        ASSERT_FALSE (HasFatalFailure());
    }
}
