#include "processor/ToneShaper.h"
#include "tests/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

// A shaper whose amount ramp already stands at its value.
ToneShaper settledShaper (int mode, float amount)
{
    ToneShaper shaper;
    shaper.mode = mode;
    shaper.setAmount (amount);
    shaper.prepare (rate, 512);
    return shaper;
}
} // namespace

TEST (ToneShaper, AmountZeroPassesEveryModeBitExact)
{
    const auto input = noise (2048, 1.5f);

    for (int mode = 0; mode <= 2; ++mode)
    {
        auto shaper = settledShaper (mode, 0.0f);

        for (int channel = 0; channel < 2; ++channel)
            for (auto x : input)
                ASSERT_EQ (shaper.processSample (x, channel), x) << "mode " << mode;
    }
}

TEST (ToneShaper, SettledFullAmountGivesTheDcGainOfEachColour)
{
    struct Case { int mode; float gain; };

    for (const auto& c : { Case { 0, 1.7f }, Case { 1, 1.0f } })
    {
        auto shaper = settledShaper (c.mode, 1.0f);
        float output = 0.0f;

        for (int i = 0; i < (int) rate; ++i)
            output = shaper.processSample (0.5f, 0);

        EXPECT_NEAR (output, 0.5f * c.gain, 1.0e-4f) << "mode " << c.mode;
    }
}

// Saturation is the only step that is not linear while the highs stay quiet,
// and output smoothing is the only step that writes previousOutput.
TEST (ToneShaper, LofiWarmSaturatesAndSmoothsOnlyAboveSmallAmounts)
{
    struct Case { float amount; bool active; };

    for (const auto& c : { Case { 0.05f, false }, Case { 0.5f, true } })
    {
        auto single = settledShaper (2, c.amount);
        auto doubled = settledShaper (2, c.amount);
        bool scalesExactly = true;

        for (int i = 0; i < 4800; ++i)
        {
            const auto x = sineSample (150.0, i, rate, 0.3f) + sineSample (4000.0, i, rate, 0.05f);

            if (doubled.processSample (2.0f * x, 0) != 2.0f * single.processSample (x, 0))
                scalesExactly = false;
        }

        EXPECT_EQ (scalesExactly, ! c.active) << "amount " << c.amount;
        EXPECT_EQ (single.lofiWarmChannels[0].previousOutput != 0.0f, c.active) << "amount " << c.amount;
        EXPECT_LT (single.lofiWarmChannels[0].envelope, 0.3f);
    }
}

TEST (ToneShaper, LoudHighsPullTheDynamicGainDownAndItRecovers)
{
    auto shaper = settledShaper (2, 1.0f);
    auto& state = shaper.lofiWarmChannels[0];
    float lowestGain = 1.0f;

    for (int i = 0; i < 2400; ++i)
    {
        shaper.processSample (sineSample (8000.0, i, rate, 1.0f), 0);
        lowestGain = std::min (lowestGain, state.dynamicGain);
    }

    EXPECT_GT (state.envelope, 0.3f);
    EXPECT_LT (lowestGain, 0.9f);

    // Once the envelope is back under 0.3 the gain closes 10 % of its distance to 1 per sample.
    int checked = 0;

    for (int i = 0; i < (int) rate && checked < 20; ++i)
    {
        const auto before = state.dynamicGain;
        shaper.processSample (0.0f, 0);

        if (state.envelope <= 0.3f && before < 1.0f)
        {
            EXPECT_NEAR ((1.0f - state.dynamicGain) / (1.0f - before), 0.9f, 1.0e-3f);
            ++checked;
        }
    }

    EXPECT_EQ (checked, 20);

    // reset brings the colour back to rest without touching the ramp.
    shaper.reset();
    EXPECT_EQ (state.envelope, 0.0f);
    EXPECT_EQ (state.dynamicGain, 1.0f);
    EXPECT_EQ (state.previousOutput, 0.0f);

    auto fresh = settledShaper (2, 1.0f);

    for (auto x : noise (1000, 0.8f))
        ASSERT_EQ (shaper.processSample (x, 0), fresh.processSample (x, 0));
}

TEST (ToneShaper, UnknownModePassesAudioThrough)
{
    for (int mode : { -1, 3, 42 })
    {
        auto shaper = settledShaper (mode, 1.0f);

        for (auto x : noise (1000, 1.0f))
            ASSERT_EQ (shaper.processSample (x, 1), x) << "mode " << mode;
    }
}

TEST (ToneShaper, RampMovesTwoStepsPerSamplePeriodInStereo)
{
    auto shaper = settledShaper (0, 0.0f);
    shaper.setAmount (1.0f); // a ramp of 960 steps at 48 kHz

    const auto runStereoBlock = [&shaper] (int length)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                shaper.processSample (0.1f, channel);
    };

    runStereoBlock (240);
    EXPECT_NEAR (shaper.amountSmoother.getCurrentValue(), 0.5f, 1.0e-5f);

    runStereoBlock (239);
    EXPECT_TRUE (shaper.amountSmoother.isSmoothing());

    runStereoBlock (1);
    EXPECT_FALSE (shaper.amountSmoother.isSmoothing());
    EXPECT_EQ (shaper.amountSmoother.getCurrentValue(), 1.0f);
}

// Cutoffs that would sit at or above half a low rate must not make the filters run away.
TEST (ToneShaper, StaysBoundedAtLowSampleRates)
{
    for (double sampleRate : { 8000.0, 16000.0, 22050.0, 32000.0 })
        for (int mode = 0; mode <= 2; ++mode)
        {
            ToneShaper shaper;
            shaper.mode = mode;
            shaper.setAmount (1.0f);
            shaper.prepare (sampleRate, 512);
            float peak = 0.0f;

            for (auto x : noise ((int) sampleRate, 0.5f))
                peak = std::max (peak, std::abs (shaper.processSample (x, 0)));

            EXPECT_LT (peak, 4.0f) << sampleRate << " Hz, mode " << mode;
        }
}

// The envelope coefficients are worked out once per rate; they must be the very
// numbers the per-sample formula gives.
TEST (ToneShaper, EnvelopeCoefficientsEqualThePerSampleFormula)
{
    for (volatile double sampleRate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 44100.5 })
    {
        ToneShaper shaper;
        shaper.prepare (sampleRate, 512);

        EXPECT_EQ (shaper.envelopeAttackCoefficient, std::exp (-1.0 / (sampleRate * (double) 0.005f)));
        EXPECT_EQ (shaper.envelopeReleaseCoefficient, std::exp (-1.0 / (sampleRate * (double) 0.1f)));
    }
}
