/*
 * Colours one sample at a time in one of three modes, scaled by a ramped amount. Modes 0 and 1 add
 * and subtract parallel filter bands, while mode 2 runs the chain in processLofiWarm. prepare
 * tunes the filters of all modes for both channels, so a change of mode needs no new prepare, but
 * only the chosen mode's filters advance. Both channels draw on one ramp, which moves a step per
 * processSample call; reset leaves it alone.
 */
#include "processor/ToneShaper.h"

#include "dsp/FilterSetup.h"
#include "dsp/RampTarget.h"

#include <cmath>

namespace
{
using FilterType = juce::dsp::StateVariableTPTFilterType;

constexpr float envelopeAttackSeconds = 0.005f;
constexpr float envelopeReleaseSeconds = 0.1f;

// A filter added to one of these sets has to be listed here too, or reset will leave its memory in
// place.
template <typename Function>
void forEachFilter (std::array<PultecFilterSet, 2>& pultec,
                    std::array<PresenceFilterSet, 2>& presence,
                    std::array<LofiWarmChannelState, 2>& lofi,
                    Function&& function)
{
    for (auto& set : pultec)
        for (auto* filter : { &set.lowBoost, &set.lowMidCut, &set.midCut, &set.upperMidCut, &set.air })
            function (*filter);

    for (auto& set : presence)
        for (auto* filter : { &set.presenceBoost, &set.edgeCut, &set.boxCut })
            function (*filter);

    for (auto& state : lofi)
        for (auto* filter : { &state.warmLow, &state.warmBody, &state.warmMidCut, &state.highSplit, &state.darkenA, &state.darkenB })
            function (*filter);
}
} // namespace

ToneShaper::ToneShaper()
{
    updateEnvelopeCoefficients();
}

void ToneShaper::prepare (double newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;
    amountSmoother.reset (sampleRate, 0.02);
    amountSmoother.setCurrentAndTargetValue (amount);
    updateEnvelopeCoefficients();

    const juce::dsp::ProcessSpec processSpec { sampleRate, (juce::uint32) juce::jmax (blockSize, 0), 1 };

    for (auto& set : pultecFilters)
    {
        prepareFilter (set.lowBoost, processSpec, FilterType::lowpass, 100.0f, 0.9f);
        prepareFilter (set.lowMidCut, processSpec, FilterType::bandpass, 250.0f, 2.0f);
        prepareFilter (set.midCut, processSpec, FilterType::bandpass, 800.0f, 0.7f);
        prepareFilter (set.upperMidCut, processSpec, FilterType::bandpass, 3200.0f, 1.2f);
        prepareFilter (set.air, processSpec, FilterType::highpass, 16000.0f);
    }

    for (auto& set : presenceFilters)
    {
        prepareFilter (set.presenceBoost, processSpec, FilterType::bandpass, 3000.0f, 0.5f);
        prepareFilter (set.edgeCut, processSpec, FilterType::bandpass, 2500.0f, 1.0f);
        prepareFilter (set.boxCut, processSpec, FilterType::bandpass, 350.0f, 1.5f);
    }

    for (auto& state : lofiWarmChannels)
    {
        prepareFilter (state.warmLow, processSpec, FilterType::lowpass, 80.0f, 1.2f);
        prepareFilter (state.warmBody, processSpec, FilterType::bandpass, 120.0f, 1.8f);
        prepareFilter (state.warmMidCut, processSpec, FilterType::bandpass, 1000.0f, 1.5f);
        prepareFilter (state.highSplit, processSpec, FilterType::highpass, 3000.0f);
        prepareFilter (state.darkenA, processSpec, FilterType::lowpass, 8000.0f);
        prepareFilter (state.darkenB, processSpec, FilterType::lowpass, 8000.0f);
    }
}

void ToneShaper::reset()
{
    forEachFilter (pultecFilters, presenceFilters, lofiWarmChannels, [] (ToneFilter& filter) { filter.reset(); });

    for (auto& state : lofiWarmChannels)
    {
        state.envelope = 0.0f;
        state.dynamicGain = 1.0f;
        state.previousOutput = 0.0f;
    }
}

void ToneShaper::setAmount (float newAmount)
{
    amount = juce::jlimit (0.0f, 1.0f, newAmount);
    setRampTarget (amountSmoother, amount);
}

float ToneShaper::processSample (float x, int channel)
{
    // Drawn ahead of the exits below, so the ramp also advances while the amount is near 0 or the
    // mode has no case.
    const auto a = amountSmoother.getNextValue();

    if (a < 0.001f)
        return x;

    const auto c = (size_t) juce::jlimit (0, 1, channel);

    switch (mode)
    {
        case 0:
        {
            auto& f = pultecFilters[c];
            const auto lowBoost = f.lowBoost.processSample (0, x);
            const auto lowMidCut = f.lowMidCut.processSample (0, x);
            const auto midCut = f.midCut.processSample (0, x);
            const auto upperMidCut = f.upperMidCut.processSample (0, x);
            const auto air = f.air.processSample (0, x);

            // Each band is filtered from the same x, not from its neighbour's output. Near 0 Hz
            // only lowBoost passes, so full amount gives 1 + 0.7 = 1.7 times the input, about 4.6
            // dB.
            return x + 0.7f * a * lowBoost - 0.3f * a * lowMidCut - 0.15f * a * midCut
                   - 0.35f * a * upperMidCut + 0.25f * a * air;
        }

        case 1:
        {
            auto& f = presenceFilters[c];
            const auto presenceBoost = f.presenceBoost.processSample (0, x);
            const auto edgeCut = f.edgeCut.processSample (0, x);
            const auto boxCut = f.boxCut.processSample (0, x);

            return 3.0f * a * presenceBoost + x - 1.2f * a * edgeCut - 0.8f * a * boxCut;
        }

        case 2:
            return processLofiWarm (x, a, lofiWarmChannels[c]);

        default:
            return x;
    }
}

// Runs warming, saturation, taming of loud highs, darkening and smoothing in that order. The highs
// are split off after the saturation, so harmonics it adds there are tamed as well.
float ToneShaper::processLofiWarm (float x, float a, LofiWarmChannelState& state)
{
    const auto warmLow = state.warmLow.processSample (0, x);
    const auto warmBody = state.warmBody.processSample (0, x);
    const auto warmMidCut = state.warmMidCut.processSample (0, x);
    auto l = x + ((1.0f + 0.2f * a) - 1.0f) * warmLow + 0.3f * a * warmBody - 0.25f * a * warmMidCut;

    const auto h = 0.15f * a;

    // h is both the extra drive and the wet share, at most 0.15; up to an amount of about 0.067
    // the saturation is skipped.
    if (h > 0.01f)
    {
        const auto m = (1.0f + h) * l;
        // The positive half saturates more gently than the negative one.
        const auto o = m > 0.0f ? std::tanh (0.8f * m) / 0.8f : std::tanh (m);
        // The squared term pushes both halves outward: at a = 1, 0.5 becomes 0.51 and -0.5 becomes
        // -0.51.
        const auto shaped = o > 0.0f ? o + 0.04f * a * (o * o) : o - 0.04f * a * (o * o);
        l = h * shaped + (1.0f - h) * l;
    }

    const auto hf = state.highSplit.processSample (0, l);
    const auto level = std::abs (hf);
    const auto k = level > state.envelope ? envelopeAttackCoefficient : envelopeReleaseCoefficient;
    state.envelope = (float) (state.envelope + (level - state.envelope) * (1.0 - k));

    // Above 0.3 the gain falls smoothly from 1: an envelope of 0.9 at a = 1 gives 1 / (2 / 3 + 1)
    // = 0.6. A larger a softens the cut.
    const auto target = state.envelope > 0.3f ? 1.0f / (((state.envelope - 0.3f) / 0.3f) / (2.0f + a) + 1.0f)
                                              : 1.0f;
    state.dynamicGain += (target - state.dynamicGain) * 0.1f;

    // The low part is l minus hf rather than a second filter's output, so with dynamicGain at 1
    // the two add back to l.
    const auto s = (l - hf) + hf * state.dynamicGain;

    // Retuning to an unchanged cutoff would compute the same coefficients again.
    const auto cutoff = cutoffBelowNyquist (juce::jmax (2000.0f, 15000.0f - 5000.0f * a), sampleRate);

    // The cutoff slides from 15 kHz near amount 0 to 10 kHz at 1; the 8 kHz from prepare is just a
    // starting value. At a 22.05 kHz rate and a = 0.5, 12500 exceeds half the rate and becomes
    // about 10804.
    if (state.darkenA.getCutoffFrequency() != cutoff || state.darkenB.getCutoffFrequency() != cutoff)
    {
        state.darkenA.setCutoffFrequency (cutoff);
        state.darkenB.setCutoffFrequency (cutoff);
    }

    auto y = state.darkenB.processSample (0, state.darkenA.processSample (0, s));

    const auto smoothing = 0.1f * a;

    if (smoothing > 0.01f)
    {
        // A one-pole low-pass: at a = 1 it mixes 0.9 of y with 0.1 of the previous output. While
        // it is off, previousOutput keeps its last value.
        y = y - smoothing * (y - state.previousOutput);
        state.previousOutput = y;
    }

    return y;
}

void ToneShaper::updateEnvelopeCoefficients()
{
    // The coefficient is the share of the old envelope kept per sample: at 48 kHz the 5 ms attack
    // spans 240 samples and gives about 0.9958.
    envelopeAttackCoefficient = std::exp (-1.0 / (sampleRate * (double) envelopeAttackSeconds));
    envelopeReleaseCoefficient = std::exp (-1.0 / (sampleRate * (double) envelopeReleaseSeconds));
}
