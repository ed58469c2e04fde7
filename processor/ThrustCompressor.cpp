/*
 * Compresses one sample at a time, with separate state for two channels but one shared amount
 * ramp. processSample follows the level of a high-passed copy, turns that envelope and the ramped
 * amount into a target gain, glides the channel's gain toward it and blends in some dry signal.
 * prepare sets up rate, ramp and filters and then clears the state, while setSampleRate leaves the
 * running state and the ramp alone.
 */
#include "processor/ThrustCompressor.h"

#include "dsp/FilterSetup.h"
#include "dsp/RampTarget.h"

#include <cmath>

namespace
{
constexpr float gainAttackSeconds = 0.0003f;
constexpr float gainReleaseSeconds = 0.1f;
constexpr double envelopeAttackSeconds = 0.0001;
constexpr double envelopeReleaseSeconds = 0.01;
constexpr float detectorCutoff = 200.0f;
} // namespace

// The gain steps stay 0 until prepare or setSampleRate sets a rate, so the gain holds at 1 until
// then.
ThrustCompressor::ThrustCompressor()
{
    updateEnvelopeCoefficients();
}

void ThrustCompressor::prepare (double newSampleRate, int blockSize)
{
    if (newSampleRate <= 0.0)
        return;

    sampleRate = newSampleRate;
    amountSmoother.reset (sampleRate, 0.02);
    amountSmoother.setCurrentAndTargetValue (amount);
    updateCoefficients();

    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) juce::jmax (blockSize, 0), 1 };

    for (auto& filter : detectorFilters)
        prepareFilter (filter, processSpec, juce::dsp::StateVariableTPTFilterType::highpass, detectorCutoff, flatResonance);

    reset();
}

void ThrustCompressor::reset()
{
    for (auto& state : channels)
        state = ThrustChannelState {};

    for (auto& filter : detectorFilters)
        filter.reset();
}

void ThrustCompressor::setSampleRate (double newSampleRate)
{
    if (newSampleRate <= 0.0)
        return;

    sampleRate = newSampleRate;
    updateCoefficients();

    for (auto& filter : detectorFilters)
        filter.setCutoffFrequency (detectorCutoff);
}

void ThrustCompressor::setAmount (float newAmount)
{
    amount = juce::jlimit (0.0f, 1.0f, newAmount);
    setRampTarget (amountSmoother, amount);
}

namespace
{
// The threshold falls from 15 dB at 0 to -55 dB at 1, slowly at first: 0.5 gives about -5.1 dB. A
// negative amount would give NaN.
float thresholdForAmount (float a)
{
    return 15.0f - 70.0f * std::pow (a, 1.8f);
}

// Works in decibels: a level of -20 over a threshold of -40 comes out at -35, a reduction of 15 dB
// or a gain of about 0.18. The early return for tiny envelopes keeps zero out of the logarithm.
float targetGainAtThreshold (float envelope, float threshold)
{
    if (envelope <= 0.000001f)
        return 1.0f;

    const auto level = 20.0f * std::log10 (envelope);

    if (! std::isfinite (level))
        return 1.0f;

    float output;

    if (level <= threshold - 0.5f)
    {
        output = level;
    }
    else if (level > threshold + 0.5f)
    {
        output = (level - threshold) * 0.25f + threshold;
    }
    else
    {
        // A 1 dB soft knee blends the straight line into the 4:1 slope.
        const auto w = 0.5f - 0.5f * std::cos ((level - (threshold - 0.5f)) * 3.14159f);
        output = (threshold + (level - threshold) * 0.25f) * w + (1.0f - w) * level;
    }

    // Inside the knee but under the threshold the 4:1 line lies above the level, so the clamp at 0
    // turns that would-be boost into no change. The clamp at -40 keeps the gain at 0.01 or more.
    const auto reduction = juce::jmax (juce::jmin (output - level, 0.0f), -40.0f);
    return std::pow (10.0f, reduction / 20.0f);
}
} // namespace

float ThrustCompressor::targetGain (float envelope, float a)
{
    return targetGainAtThreshold (envelope, thresholdForAmount (a));
}

float ThrustCompressor::targetGainAtAmount (float envelope, float a)
{
    if (! (a == cachedAmount))
    {
        cachedAmount = a;
        cachedThreshold = thresholdForAmount (a);

        // Below the knee the reduction is 0 and the gain exactly 1. The level
        // in float is within 0.0001 dB of the true one over the envelopes that
        // reach here, so 0.01 dB of margin keeps the shortcut on the safe side.
        cachedUnityEnvelope = static_cast<float> (
            std::pow (10.0, (static_cast<double> (cachedThreshold) - 0.5 - 0.01) / 20.0));
    }

    if (envelope <= cachedUnityEnvelope)
        return 1.0f;

    return targetGainAtThreshold (envelope, cachedThreshold);
}

float ThrustCompressor::processSample (float x, int channel)
{
    const auto c = (size_t) juce::jlimit (0, 1, channel);

    // NaN and infinity leave here, before they can lodge in the memory of the detector filter.
    if (! std::isfinite (x))
        return 0.0f;

    x = juce::jmin (x, 10.0f);
    const auto a = amountSmoother.getNextValue();
    x = juce::jmax (x, -10.0f);

    if (a < 0.001f)
        return x;

    auto& state = channels[c];

    // Only the detector hears the high-pass; the output is made from x itself, so bass triggers
    // less compression without being removed.
    const auto e = detectorFilters[c].processSample (0, x);
    state.meanSquare += (e * e - state.meanSquare) * 0.001003f;
    const auto r = std::sqrt (juce::jmax (state.meanSquare, 0.0f));
    const auto d = 0.0059820414f * r + 0.99401796f * std::abs (e);

    const auto k = d > state.envelope ? envelopeAttackCoefficient : envelopeReleaseCoefficient;
    state.envelope = (float) (state.envelope + (d - state.envelope) * (1.0 - k));

    const auto g = targetGainAtAmount (state.envelope, a);

    state.gain += (g - state.gain) * (state.gain > g ? gainAttack : gainRelease);

    if (! std::isfinite (state.gain) || state.gain <= 0.0f || state.gain > 1.0f)
        state.gain = 1.0f;

    const auto u = state.gain;

    // The deeper the reduction, the more of the uncompressed signal comes back.
    const auto b = 0.25f * juce::jmin (juce::jmax (1.0f - u, 0.0f), 1.0f);
    // With u = 0.5, b is 0.125 and y becomes 0.125x + 0.875 * 0.5x = 0.5625x.
    auto y = b * x + (1.0f - b) * (u * x);

    y = juce::jlimit (-10.0f, 10.0f, y);
    return std::isfinite (y) ? y : 0.0f;
}

void ThrustCompressor::updateCoefficients()
{
    // These are shares of the gap closed per sample, while the envelope coefficients are shares
    // kept: at 44.1 kHz gainAttack is about 0.073 and envelopeAttackCoefficient about 0.797.
    gainAttack = (float) (1.0 - std::exp (-1.0 / ((double) gainAttackSeconds * sampleRate)));
    gainRelease = (float) (1.0 - std::exp (-1.0 / ((double) gainReleaseSeconds * sampleRate)));
    updateEnvelopeCoefficients();
}

void ThrustCompressor::updateEnvelopeCoefficients()
{
    envelopeAttackCoefficient = std::exp (-1.0 / (sampleRate * envelopeAttackSeconds));
    envelopeReleaseCoefficient = std::exp (-1.0 / (sampleRate * envelopeReleaseSeconds));
}
