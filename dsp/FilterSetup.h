#pragma once

#include <juce_dsp/juce_dsp.h>

/** A filter cutoff that the TPT filters can take at a sample rate.

    At low sample rates some of the fixed cutoffs (16 kHz, 15 kHz, 10 kHz) lie at
    or above half the rate, where the filters turn unstable and the output runs
    away; such a cutoff is pulled just under half the rate. Cutoffs below half
    the rate are returned unchanged.
*/
inline float cutoffBelowNyquist (float cutoff, double sampleRate) noexcept
{
    const auto nyquist = 0.5 * sampleRate;
    return (double) cutoff < nyquist ? cutoff : (float) (0.49 * sampleRate);
}

/** About 1/sqrt(2): a second-order response with no peak at the cutoff. */
constexpr float flatResonance = 0.7071f;

/** Prepares one of JUCE's filters for the spec and sets its type and its
    cutoff, kept below half the rate. */
template <typename Filter, typename Type>
void prepareFilter (Filter& filter, const juce::dsp::ProcessSpec& spec, Type type, float cutoff)
{
    filter.prepare (spec);
    filter.setType (type);
    filter.setCutoffFrequency (cutoffBelowNyquist (cutoff, spec.sampleRate));
}

/** The same for a filter with a resonance. */
template <typename Filter, typename Type>
void prepareFilter (Filter& filter, const juce::dsp::ProcessSpec& spec, Type type, float cutoff, float resonance)
{
    prepareFilter (filter, spec, type, cutoff);
    filter.setResonance (resonance);
}
