#pragma once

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
