/*
 * Feeds noise, constant levels and sines to a SpatialWidener and compares the result with the
 * input, with a known level or with a reference chain of juce::dsp filters. process works in place
 * and the widener carries filter and ramp state from block to block, so tests of settled or
 * long-term behaviour call it many times on one object. settledWidener keeps the amount ramp out
 * of tests that are not about it.
 */
#include "processor/SpatialWidener.h"
#include "tests/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

// A widener whose amount ramp already stands at its value.
SpatialWidener settledWidener (float amount, int blockSize = 512)
{
    SpatialWidener widener;
    // The amount is set before prepare, so that the ramp starts out at it; the ramp tests call
    // setAmount again afterwards.
    widener.setAmount (amount);
    widener.prepare (rate, blockSize);
    return widener;
}
} // namespace

TEST (SpatialWidener, BelowTheSmallestAmountLeavesTheBufferBitExact)
{
    // 0.0009 lies just under the limit; the DC test below shows 0.001 already being processed.
    for (auto amount : { 0.0f, 0.0009f })
    {
        auto widener = settledWidener (amount);
        const auto input = noiseBuffer (2, 512);
        auto buffer = input;
        widener.process (buffer);

        EXPECT_TRUE (equalChannel (buffer, input, 0) && equalChannel (buffer, input, 1)) << amount;
    }
}

TEST (SpatialWidener, LeavesMonoAndExtraChannelsAlone)
{
    auto widener = settledWidener (1.0f);

    const auto mono = noiseBuffer (1, 512);
    auto buffer = mono;
    widener.process (buffer);
    EXPECT_TRUE (equalChannel (buffer, mono, 0));

    const auto three = noiseBuffer (3, 512);
    auto wide = three;
    widener.process (wide);
    // Shows that the widener did run, so the untouched third channel means something.
    EXPECT_FALSE (equalChannel (wide, three, 0));
    EXPECT_TRUE (equalChannel (wide, three, 2));
}

TEST (SpatialWidener, DcInOneChannelComesOutAtHalfLevelInBoth)
{
    for (auto amount : { 0.001f, 0.5f, 1.0f })
    {
        auto widener = settledWidener (amount);
        juce::AudioBuffer<float> buffer (2, 512);

        // 100 blocks of 512 samples are a little over a second at 48 kHz, time for the filters to
        // settle. The input is refilled because process overwrites it.
        for (int block = 0; block < 100; ++block)
        {
            juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.8f, 512);
            buffer.clear (1, 0, 512);
            widener.process (buffer);
        }

        // Mono lows average the two channels: (0.8 + 0) / 2 = 0.4, whatever the amount.
        EXPECT_NEAR (buffer.getSample (0, 511), 0.4f, 1.0e-4f) << amount;
        EXPECT_NEAR (buffer.getSample (1, 511), 0.4f, 1.0e-4f) << amount;
    }
}

// At full width the side of the highs is lifted by 1.3 and the mid kept, and then
// 12 % of an all-passed copy is blended in; the lows are made mono.
TEST (SpatialWidener, FullWidthLiftsTheSideOfTheHighsAndKeepsTheMid)
{
    using Filter = juce::dsp::LinkwitzRileyFilter<float>;
    using Allpass = juce::dsp::FirstOrderTPTFilter<float>;
    const juce::dsp::ProcessSpec processSpec { rate, 480, 1 };

    // A rightSign of -1 makes the input pure side, with a mid of 0, and 1 makes it pure mid, so
    // each lift can be checked alone.
    struct Case { float rightSign, sideLift; };

    for (const auto& c : { Case { -1.0f, 1.3f }, Case { 1.0f, 1.0f } })
    {
        auto widener = settledWidener (1.0f, 480);

        Filter low, high;
        low.prepare (processSpec);
        low.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
        low.setCutoffFrequency (200.0f);
        high.prepare (processSpec);
        high.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
        high.setCutoffFrequency (200.0f);

        std::array<Allpass, 4> allpasses;
        // The left channel uses the first two in series, the right channel the last two.
        const float cutoffs[] = { 3500.0f, 8000.0f, 4200.0f, 10000.0f };

        for (size_t k = 0; k < allpasses.size(); ++k)
        {
            allpasses[k].prepare (processSpec);
            allpasses[k].setType (juce::dsp::FirstOrderTPTFilterType::allpass);
            allpasses[k].setCutoffFrequency (cutoffs[k]);
        }

        juce::AudioBuffer<float> buffer (2, 480);
        float largestError = 0.0f;
        // Runs on over the blocks, so the sines continue without a jump.
        int index = 0;

        for (int block = 0; block < 10; ++block)
        {
            std::array<float, 480> expectedLeft {}, expectedRight {};

            for (int i = 0; i < 480; ++i, ++index)
            {
                // 5000 Hz lies well above the 200 Hz split and 90 Hz below it, so both bands carry
                // signal.
                const auto x = sineSample (5000.0, index, rate, 0.5f)
                               + sineSample (90.0, index, rate, 0.2f);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, c.rightSign * x);

                // With opposite channels the mono lows cancel to 0.
                const auto lows = c.rightSign > 0.0f ? low.processSample (0, x) : 0.0f;
                const auto highLeft = c.sideLift * high.processSample (0, x);
                const auto highRight = c.rightSign * highLeft;
                const auto shiftedLeft = allpasses[1].processSample (0, allpasses[0].processSample (0, highLeft));
                const auto shiftedRight = allpasses[3].processSample (0, allpasses[2].processSample (0, highRight));

                expectedLeft[(size_t) i] = lows + 0.12f * shiftedLeft + 0.88f * highLeft;
                expectedRight[(size_t) i] = c.rightSign * lows + 0.12f * shiftedRight + 0.88f * highRight;
            }

            widener.process (buffer);

            for (int i = 0; i < 480; ++i)
            {
                largestError = std::max (largestError, std::abs (buffer.getSample (0, i) - expectedLeft[(size_t) i]));
                largestError = std::max (largestError, std::abs (buffer.getSample (1, i) - expectedRight[(size_t) i]));
            }
        }

        EXPECT_LT (largestError, 1.0e-5f) << "right sign " << c.rightSign;
    }
}

// The all-pass cutoffs would sit above half a low rate and must not make the filters run away.
TEST (SpatialWidener, StaysBoundedAtLowSampleRates)
{
    // Half of 8000 Hz is 4000, below three of the four cutoffs in the test above (4200, 8000 and
    // 10000); half of 16000 Hz is 8000, still below 10000.
    for (double sampleRate : { 8000.0, 16000.0 })
    {
        SpatialWidener widener;
        widener.setAmount (1.0f);
        widener.prepare (sampleRate, 512);
        float peak = 0.0f;

        for (int block = 0; block < 100; ++block)
        {
            auto buffer = noiseBuffer (2, 512, block);
            widener.process (buffer);
            peak = std::max ({ peak, buffer.getMagnitude (0, 0, 512), buffer.getMagnitude (1, 0, 512) });
        }

        // A loose ceiling that catches growth from block to block, not an exact level.
        EXPECT_LT (peak, 4.0f) << sampleRate << " Hz";
    }
}

TEST (SpatialWidener, AJumpToFullWidthCompletesInAThirdOfTheRamp)
{
    auto widener = settledWidener (0.0f, 160);
    widener.setAmount (1.0f); // a ramp of 1440 steps (30 ms) at 48 kHz
    auto buffer = noiseBuffer (2, 160);

    widener.process (buffer);
    widener.process (buffer);
    EXPECT_TRUE (widener.amountSmoother.isSmoothing()); // 6.7 ms of audio

    // Three blocks of 160 make 480 samples for the 1440 steps, which fits three steps per sample.
    widener.process (buffer);
    EXPECT_FALSE (widener.amountSmoother.isSmoothing()); // 10 ms of audio
    EXPECT_EQ (widener.amountSmoother.getCurrentValue(), 1.0f);
}

TEST (SpatialWidener, ABlockLongerThanPreparedIsTakenInPieces)
{
    for (int preparedSize : { 64, 0 })
    {
        // A prepared size of 0 is matched by pieces of one sample.
        const auto pieceSize = juce::jmax (preparedSize, 1);
        auto whole = settledWidener (0.0f, preparedSize);
        auto pieces = settledWidener (0.0f, preparedSize);
        // Set after prepare, so the ramp is running and a wrong step at a piece's boundary would
        // show.
        whole.setAmount (0.7f);
        pieces.setAmount (0.7f);

        const auto input = noiseBuffer (2, 1000);
        auto buffer = input;
        whole.process (buffer);

        for (int start = 0; start < input.getNumSamples(); start += pieceSize)
        {
            // 1000 samples in pieces of 64 leave a last piece of 40.
            const auto length = juce::jmin (pieceSize, input.getNumSamples() - start);
            juce::AudioBuffer<float> piece (2, length);

            for (int c = 0; c < 2; ++c)
                piece.copyFrom (c, 0, input, c, start, length);

            pieces.process (piece);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (buffer.getSample (c, start + i), piece.getSample (c, i)) << preparedSize;
        }
    }

    // Even without prepare the widener processes safely.
    SpatialWidener unprepared;
    // No sample rate has been given here, so the test asks for finite output and no particular
    // level.
    unprepared.setAmount (1.0f);
    auto buffer = noiseBuffer (2, 2000);
    unprepared.process (buffer);
    EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, 2000)));
}
