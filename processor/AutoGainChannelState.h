#pragma once

#include <juce_dsp/juce_dsp.h>

/** Level detectors and make-up ramp of the automatic gain compensation for one
    channel. The detectors are high-passed so that sub-bass does not dominate
    the measurement; they never touch the audio itself. */
struct AutoGainChannelState
{
    float preLevel = 0.0f;
    float postLevel = 0.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> makeupGain;
    juce::dsp::StateVariableTPTFilter<float> preDetector;
    juce::dsp::StateVariableTPTFilter<float> postDetector;
};
