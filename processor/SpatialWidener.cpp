/*
 * Widens a stereo buffer in place, or leaves it untouched when the amount is near zero. setAmount
 * stores the target and steers a ramp; process cuts the block into pieces that fit the scratch
 * bands, and processPiece splits each piece, treats the two bands apart and adds them up again.
 * Filters and ramp carry on from piece to piece. prepare may allocate, so it belongs outside the
 * audio callback; reset clears the filters but keeps the ramp.
 */
#include "processor/SpatialWidener.h"

#include "dsp/FilterSetup.h"
#include "dsp/RampTarget.h"

namespace
{
// Both halves of the crossover share this value, since Linkwitz-Riley bands add up to a flat level
// only when split at the same frequency.
constexpr float splitFrequency = 200.0f;
constexpr int defaultBlockSize = 512;
} // namespace

SpatialWidener::SpatialWidener()
{
    // The crossover filters hold no state until prepared, so they are given the
    // default rate here; a process call before prepare then cannot go out of bounds.
    prepareFiltersAndScratch (defaultBlockSize);
}

void SpatialWidener::prepare (double newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;
    amountSmoother.reset (sampleRate, 0.03);
    // Starts at the current amount, so playback does not open with a 30 ms glide.
    amountSmoother.setCurrentAndTargetValue (amount);
    prepareFiltersAndScratch (blockSize);
}

void SpatialWidener::prepareFiltersAndScratch (int blockSize)
{
    // At least 1, because process advances by this capacity and a step of 0 would loop forever.
    const auto capacity = juce::jmax (blockSize, 1);
    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) capacity, 1 };

    for (auto* filter : { &lowSplitLeft, &lowSplitRight })
        prepareFilter (*filter, processSpec, juce::dsp::LinkwitzRileyFilterType::lowpass, splitFrequency);

    for (auto* filter : { &highSplitLeft, &highSplitRight })
        prepareFilter (*filter, processSpec, juce::dsp::LinkwitzRileyFilterType::highpass, splitFrequency);

    // Different all-pass tunings on the two sides decorrelate them.
    constexpr auto allpass = juce::dsp::FirstOrderTPTFilterType::allpass;
    prepareFilter (allpassLeft[0], processSpec, allpass, 3500.0f);
    prepareFilter (allpassLeft[1], processSpec, allpass, 8000.0f);
    prepareFilter (allpassRight[0], processSpec, allpass, 4200.0f);
    prepareFilter (allpassRight[1], processSpec, allpass, 10000.0f);

    lowBand.setSize (2, capacity);
    highBand.setSize (2, capacity);
}

void SpatialWidener::reset()
{
    for (auto* filter : { &lowSplitLeft, &lowSplitRight, &highSplitLeft, &highSplitRight })
        filter->reset();

    for (auto* filters : { &allpassLeft, &allpassRight })
        for (auto& filter : *filters)
            filter.reset();
}

void SpatialWidener::setAmount (float newAmount)
{
    amount = juce::jlimit (0.0f, 1.0f, newAmount);
    setRampTarget (amountSmoother, amount);
}

void SpatialWidener::process (juce::AudioBuffer<float>& buffer)
{
    // This tests the target, not the ramp: at 0 the whole stage drops out at once, mono lows
    // included, and the filters and ramp stand still.
    if (amount < 0.001f || buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const auto capacity = lowBand.getNumSamples();

    // A block longer than prepared for is taken in pieces that fit the scratch bands.
    for (int start = 0; start < buffer.getNumSamples(); start += capacity)
        processPiece (left + start, right + start, juce::jmin (capacity, buffer.getNumSamples() - start));
}

void SpatialWidener::processPiece (float* left, float* right, int numSamples)
{
    auto* lowL = lowBand.getWritePointer (0);
    auto* lowR = lowBand.getWritePointer (1);
    auto* highL = highBand.getWritePointer (0);
    auto* highR = highBand.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        lowL[i] = lowSplitLeft.processSample (0, left[i]);
        lowR[i] = lowSplitRight.processSample (0, right[i]);
        highL[i] = highSplitLeft.processSample (0, left[i]);
        highR[i] = highSplitRight.processSample (0, right[i]);
    }

    for (int i = 0; i < numSamples; ++i)
        lowL[i] = lowR[i] = 0.5f * (lowL[i] + lowR[i]);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto s = amountSmoother.getNextValue();
        const auto mid = 0.5f * (highL[i] + highR[i]);
        // Lifts the side by up to 30% and keeps the sum of the channels: at s = 1, highs of 0.6
        // and 0.2 give mid 0.4 and side 0.26, so 0.66 and 0.14.
        const auto side = 0.5f * (highL[i] - highR[i]) * (1.0f + 0.3f * s);
        highL[i] = mid + side;
        highR[i] = mid - side;
    }

    amountSmoother.skip (numSamples);
    setRampTarget (amountSmoother, amount);

    for (int i = 0; i < numSamples; ++i)
    {
        // At full amount, 12% of the all-passed signal joins 88% of the direct one.
        const auto g = 0.12f * amountSmoother.getNextValue();
        const auto l = allpassLeft[1].processSample (0, allpassLeft[0].processSample (0, highL[i]));
        const auto r = allpassRight[1].processSample (0, allpassRight[0].processSample (0, highR[i]));
        highL[i] = g * l + (1.0f - g) * highL[i];
        highR[i] = g * r + (1.0f - g) * highR[i];
    }

    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = lowL[i] + highL[i];
        right[i] = lowR[i] + highR[i];
    }
}
