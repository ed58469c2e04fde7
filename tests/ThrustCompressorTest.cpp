#include "processor/ThrustCompressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

std::vector<float> noise (int length, float level, int seed = 1)
{
    juce::Random random (seed);
    std::vector<float> samples ((size_t) length);

    for (auto& s : samples)
        s = level * (2.0f * random.nextFloat() - 1.0f);

    return samples;
}

// A compressor whose amount ramp already stands at its value.
ThrustCompressor settledCompressor (float amount)
{
    ThrustCompressor compressor;
    compressor.setAmount (amount);
    compressor.prepare (rate, 512);
    return compressor;
}

void expectSameChannels (const ThrustCompressor& a, const ThrustCompressor& b)
{
    for (size_t c = 0; c < 2; ++c)
    {
        EXPECT_EQ (a.channels[c].gain, b.channels[c].gain);
        EXPECT_EQ (a.channels[c].envelope, b.channels[c].envelope);
        EXPECT_EQ (a.channels[c].meanSquare, b.channels[c].meanSquare);
    }
}

float decibels (float gain)
{
    return 20.0f * std::log10 (gain);
}
} // namespace

TEST (ThrustCompressor, AmountZeroOnlyLimitsToTen)
{
    struct Case { float input, output; };

    auto compressor = settledCompressor (0.0f);

    for (const auto& c : { Case { 12.0f, 10.0f }, Case { -12.0f, -10.0f }, Case { 10.0f, 10.0f },
                           Case { 9.5f, 9.5f }, Case { -7.25f, -7.25f }, Case { 0.3f, 0.3f } })
    {
        EXPECT_EQ (compressor.processSample (c.input, 0), c.output) << c.input;
        EXPECT_EQ (compressor.processSample (c.input, 1), c.output) << c.input;
    }

    // With the threshold far above +/-10 nothing within range is touched.
    for (auto x : noise (4800, 10.0f))
        ASSERT_EQ (compressor.processSample (x, 0), x);

    expectSameChannels (compressor, settledCompressor (0.0f));
}

TEST (ThrustCompressor, NonFiniteInputGivesZeroAndChangesNothing)
{
    ThrustCompressor compressor;
    compressor.prepare (rate, 512);
    compressor.setAmount (1.0f);

    const auto signal = noise (300, 2.0f);

    for (auto x : signal)
        for (int channel = 0; channel < 2; ++channel)
            compressor.processSample (x, channel);

    ASSERT_TRUE (compressor.amountSmoother.isSmoothing());
    ASSERT_LT (compressor.channels[0].gain, 1.0f);

    auto untouched = compressor;
    const auto infinity = std::numeric_limits<float>::infinity();

    for (auto x : { std::numeric_limits<float>::quiet_NaN(), infinity, -infinity })
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (compressor.processSample (x, channel), 0.0f);

    expectSameChannels (compressor, untouched);
    EXPECT_EQ (compressor.amountSmoother.getCurrentValue(), untouched.amountSmoother.getCurrentValue());

    // The ramp and the detector filters carry on exactly as if nothing had come in.
    for (auto x : noise (2000, 3.0f, 2))
        for (int channel = 0; channel < 2; ++channel)
            ASSERT_EQ (compressor.processSample (x, channel), untouched.processSample (x, channel));
}

TEST (ThrustCompressor, FullAmountReducesASteadyMinus25DbEnvelopeBy22AndAHalfDb)
{
    const auto level = std::pow (10.0f, -25.0f / 20.0f);

    EXPECT_NEAR (decibels (ThrustCompressor::targetGain (level, 1.0f)), -22.5f, 1.0e-3f);

    // Alternating samples pass the detector's high-pass unchanged, so the envelope settles at their level.
    auto compressor = settledCompressor (1.0f);
    float output = 0.0f;

    for (int i = 0; i < (int) rate; ++i)
        output = compressor.processSample ((i % 2 == 0) ? level : -level, 0);

    const auto& state = compressor.channels[0];
    EXPECT_NEAR (decibels (state.envelope), -25.0f, 0.01f);
    EXPECT_NEAR (decibels (state.gain), -22.5f, 0.01f);

    // About a quarter of the dry signal is blended back onto the reduced one.
    const auto dryShare = (output / -level - state.gain) / (1.0f - state.gain);
    EXPECT_NEAR (dryShare, 0.25f * (1.0f - state.gain), 1.0e-4f);
    EXPECT_NEAR (dryShare, 0.23f, 0.01f);
}

TEST (ThrustCompressor, EnvelopeAtOrBelowOneMillionthAimsAtUnityGain)
{
    for (auto envelope : { 0.000001f, 0.0000005f, 0.0f })
        for (auto a : { 0.001f, 0.5f, 1.0f })
            EXPECT_EQ (ThrustCompressor::targetGain (envelope, a), 1.0f) << envelope << " " << a;

    auto compressor = settledCompressor (1.0f);

    for (auto x : noise (4800, 1.0e-7f))
        ASSERT_EQ (compressor.processSample (x, 0), x);

    EXPECT_EQ (compressor.channels[0].gain, 1.0f);
}

TEST (ThrustCompressor, SetSampleRateChangesTheCoefficientsButNotTheFilters)
{
    ThrustCompressor compressor;
    compressor.prepare (rate, 512);
    const auto preparedAttack = compressor.gainAttack;
    const auto preparedRelease = compressor.gainRelease;

    compressor.setSampleRate (2.0 * rate);
    EXPECT_EQ (compressor.sampleRate, 2.0 * rate);
    EXPECT_EQ (compressor.gainAttack, (float) (1.0 - std::exp (-1.0 / ((double) 0.0003f * 2.0 * rate))));
    EXPECT_EQ (compressor.gainRelease, (float) (1.0 - std::exp (-1.0 / ((double) 0.1f * 2.0 * rate))));
    EXPECT_LT (compressor.gainAttack, preparedAttack);

    for (auto ignored : { 0.0, -44100.0 })
    {
        compressor.setSampleRate (ignored);
        EXPECT_EQ (compressor.sampleRate, 2.0 * rate);
    }

    // The detector keeps the coefficients of the rate it was prepared with.
    juce::dsp::StateVariableTPTFilter<float> reference;
    reference.prepare ({ rate, 512, 1 });
    reference.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    reference.setCutoffFrequency (200.0f);
    reference.setResonance (0.7071f);

    for (auto x : noise (1000, 1.0f))
        ASSERT_EQ (compressor.detectorFilters[0].processSample (0, x), reference.processSample (0, x));

    // Nor does the ramp length follow: 960 steps at the prepared 48 kHz.
    compressor.setAmount (1.0f);
    for (int i = 0; i < 959; ++i)
        compressor.processSample (0.0f, 0);
    EXPECT_TRUE (compressor.amountSmoother.isSmoothing());
    compressor.processSample (0.0f, 0);
    EXPECT_FALSE (compressor.amountSmoother.isSmoothing());

    compressor.setSampleRate (rate);
    EXPECT_EQ (compressor.gainAttack, preparedAttack);
    EXPECT_EQ (compressor.gainRelease, preparedRelease);
}

// The envelope coefficients are worked out once per rate; they must be the very
// numbers the per-sample formula gives, whichever way the rate was set.
TEST (ThrustCompressor, EnvelopeCoefficientsEqualThePerSampleFormula)
{
    ThrustCompressor unprepared;
    EXPECT_EQ (unprepared.envelopeAttackCoefficient, std::exp (-1.0 / (44100.0 * 0.0001)));

    for (volatile double sampleRate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0, 44100.5 })
    {
        const auto attack = std::exp (-1.0 / (sampleRate * 0.0001));
        const auto release = std::exp (-1.0 / (sampleRate * 0.01));

        ThrustCompressor prepared;
        prepared.prepare (sampleRate, 512);
        EXPECT_EQ (prepared.envelopeAttackCoefficient, attack);
        EXPECT_EQ (prepared.envelopeReleaseCoefficient, release);

        ThrustCompressor switched;
        switched.prepare (rate, 512);
        switched.setSampleRate (sampleRate);
        EXPECT_EQ (switched.envelopeAttackCoefficient, attack);
        EXPECT_EQ (switched.envelopeReleaseCoefficient, release);
    }
}
