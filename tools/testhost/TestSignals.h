#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Deterministic stereo test material for the test host and the end-to-end tests. */
struct TestSignals
{
    /** A short musical phrase: a bass line, a plucked chord, a kick and a hat,
        peaking around -6 dBFS. */
    static juce::AudioBuffer<float> musicalPhrase (double sampleRate, double seconds);

    /** A sine on both channels. */
    static juce::AudioBuffer<float> sine (double sampleRate, double seconds, double frequency, float amplitude);
};
