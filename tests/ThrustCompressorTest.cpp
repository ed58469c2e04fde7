#include "processor/ThrustCompressor.h"
#include "tests/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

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

// The per-amount values are kept between samples; the gain must still be the
// formula's to the bit, most of all at the edge where the shortcut to 1 ends.
TEST (ThrustCompressor, KeptThresholdGivesTheFormulasGainBitForBit)
{
    ThrustCompressor compressor;
    juce::Random random (4);
    std::vector<float> amounts;

    for (int i = 1; i <= 1000; i += 3)
        amounts.push_back (static_cast<float> (i) / 1000.0f);
    for (int i = 0; i < 100; ++i)
        amounts.push_back (0.001f + 0.999f * random.nextFloat());

    auto previous = amounts.back();

    for (auto a : amounts)
    {
        std::vector<float> envelopes;

        for (int i = 0; i <= 300; ++i)
            envelopes.push_back (std::pow (10.0f, -7.0f + 8.5f * static_cast<float> (i) / 300.0f));

        // Where the knee starts, finely, and either side of the shortcut's end.
        const auto kneeStart = std::pow (10.0, (15.0 - 70.0 * std::pow (static_cast<double> (a), 1.8) - 0.5) / 20.0);
        for (int i = -250; i <= 250; ++i)
            envelopes.push_back (static_cast<float> (kneeStart * std::pow (10.0, 0.0002 * i / 20.0)));

        compressor.targetGainAtAmount (1.0f, a);
        auto edge = compressor.cachedUnityEnvelope;
        for (int i = 0; i < 100; ++i)
        {
            envelopes.push_back (edge);
            edge = std::nextafter (edge, 100.0f);
        }

        for (auto envelope : envelopes)
        {
            ASSERT_TRUE (sameBits (ThrustCompressor::targetGain (envelope, a), compressor.targetGainAtAmount (envelope, a)))
                << "envelope " << envelope << ", amount " << a;

            // Switching amounts back and forth must not leave the other's values behind.
            ASSERT_TRUE (sameBits (ThrustCompressor::targetGain (envelope, previous),
                                   compressor.targetGainAtAmount (envelope, previous)));
        }

        previous = a;
    }
}

// Against a twin whose kept values are thrown away before every sample,
// through ramps, settled amounts, a rate switch, a reset and a new preparation.
TEST (ThrustCompressor, KeepingTheThresholdChangesNoSample)
{
    auto kept = settledCompressor (0.6f);
    auto fresh = settledCompressor (0.6f);
    int sampleIndex = 0;

    auto run = [&] (int length, float level, int seed)
    {
        const auto signal = noise (length, level, seed);

        for (size_t i = 0; i < signal.size(); ++i)
        {
            // Louder and quieter stretches, so the envelope crosses the threshold both ways.
            const auto x = signal[i] * (0.2f + 0.8f * std::abs (std::sin (static_cast<float> (i) * 0.002f)));

            for (int channel = 0; channel < 2; ++channel)
            {
                fresh.cachedAmount = std::numeric_limits<float>::quiet_NaN();
                ASSERT_TRUE (sameBits (fresh.processSample (x, channel), kept.processSample (x, channel)))
                    << "sample " << sampleIndex;
            }

            ++sampleIndex;
        }

        expectSameChannels (fresh, kept);
    };

    auto both = [&] (auto&& change)
    {
        change (kept);
        change (fresh);
    };

    run (4800, 1.5f, 1);
    both ([] (ThrustCompressor& c) { c.setAmount (0.2f); });
    run (300, 1.5f, 2);
    both ([] (ThrustCompressor& c) { c.setAmount (1.0f); });
    run (4800, 0.8f, 3);
    both ([] (ThrustCompressor& c) { c.setSampleRate (2.0 * rate); });
    run (4800, 3.0f, 4);
    both ([] (ThrustCompressor& c) { c.setSampleRate (rate); c.reset(); c.setAmount (0.0f); });
    run (2000, 1.0f, 5);
    both ([] (ThrustCompressor& c) { c.setAmount (0.45f); c.prepare (96000.0, 512); });
    run (4800, 2.0f, 6);
}
