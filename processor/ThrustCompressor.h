#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <limits>

/** Detector and gain state of one channel of the Thrust compressor. */
struct ThrustChannelState
{
    float gain = 1.0f;
    float envelope = 0.0f;
    float meanSquare = 0.0f;
};

/** The "Thrust" glue compressor: one amount lowers the threshold, ratio, knee,
    time constants and a parallel blend are fixed; the output is limited to +/-10.

    The fields are public so that the processor can set the pre/post flag
    directly and tests can look at the running state.
*/
class ThrustCompressor
{
public:
    ThrustCompressor();

    void prepare (double newSampleRate, int blockSize);
    void reset();

    /** Recomputes the time constants for another rate; the detector filters keep
        the rate they were prepared with. */
    void setSampleRate (double newSampleRate);

    void setAmount (float newAmount);

    /** Processes one sample of a channel; advances the amount ramp by one step
        unless the sample is not finite. */
    float processSample (float x, int channel);

    /** The gain the compressor heads for at an envelope level and an amount. */
    static float targetGain (float envelope, float a);

    /** targetGain bit for bit, keeping what depends on the amount alone from
        the last call at the same amount. */
    float targetGainAtAmount (float envelope, float a);

    float amount = 0.0f;
    juce::SmoothedValue<float> amountSmoother;
    double sampleRate = 44100.0;
    bool preDrive = false;
    std::array<ThrustChannelState, 2> channels;
    float gainAttack = 0.0f;
    float gainRelease = 0.0f;
    std::array<juce::dsp::StateVariableTPTFilter<float>, 2> detectorFilters;

    // The envelope's coefficients depend only on the rate, so they are worked
    // out whenever the rate is set instead of on every sample.
    double envelopeAttackCoefficient = 0.0;
    double envelopeReleaseCoefficient = 0.0;

    // The amount stands still most of the time, so its threshold, and the
    // envelope up to which the level is surely below the knee (gain 1 without
    // taking a logarithm), are kept until it moves. NaN matches no amount.
    float cachedAmount = std::numeric_limits<float>::quiet_NaN();
    float cachedThreshold = 0.0f;
    float cachedUnityEnvelope = 0.0f;

private:
    void updateCoefficients();
    void updateEnvelopeCoefficients();
};
