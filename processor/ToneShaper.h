#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

using ToneFilter = juce::dsp::StateVariableTPTFilter<float>;

/** Pultec colour of one channel: low lift, three mid cuts and an air lift. */
struct PultecFilterSet
{
    ToneFilter lowBoost, lowMidCut, midCut, upperMidCut, air;
};

/** Presence colour of one channel: an upper-mid lift and two narrower cuts. */
struct PresenceFilterSet
{
    ToneFilter presenceBoost, edgeCut, boxCut;
};

/** Lofi Warm colour of one channel: warmth filters, the dynamic softening of the
    highs and the darkening low-passes with their running state. */
struct LofiWarmChannelState
{
    ToneFilter warmLow, warmBody, warmMidCut, highSplit;
    float envelope = 0.0f;
    float dynamicGain = 1.0f;
    ToneFilter darkenA, darkenB;
    float previousOutput = 0.0f;
};

/** The tone colour stage after the drive section: Pultec, Presence or Lofi Warm,
    applied by an amount, one sample of one channel at a time.

    The fields are public so that the processor can set the mode directly and
    tests can look at the running state.
*/
class ToneShaper
{
public:
    ToneShaper();

    void prepare (double newSampleRate, int blockSize);
    void reset();
    void setAmount (float newAmount);

    /** Processes one sample of channel 0 or 1; advances the amount ramp by one step. */
    float processSample (float x, int channel);

    int mode = 0;
    float amount = 0.0f;
    juce::SmoothedValue<float> amountSmoother;
    double sampleRate = 44100.0;

    std::array<PultecFilterSet, 2> pultecFilters;
    std::array<PresenceFilterSet, 2> presenceFilters;
    std::array<LofiWarmChannelState, 2> lofiWarmChannels;

    // The Lofi Warm envelope's coefficients depend only on the rate, so they are
    // worked out once per prepare instead of on every sample.
    double envelopeAttackCoefficient = 0.0;
    double envelopeReleaseCoefficient = 0.0;

private:
    void updateEnvelopeCoefficients();
    float processLofiWarm (float x, float a, LofiWarmChannelState& state);
};
