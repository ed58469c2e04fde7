#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

/** The "Spatial" stage: splits the stereo signal at 200 Hz, makes the lows mono
    and widens the highs by lifting their side and blending in a little of an
    all-passed copy of each channel.

    The fields are public so that tests can look at the running state.
*/
class SpatialWidener
{
public:
    SpatialWidener();

    void prepare (double newSampleRate, int blockSize);
    void reset();
    void setAmount (float newAmount);

    /** Processes channels 0 and 1 in place; other channels are left alone. */
    void process (juce::AudioBuffer<float>& buffer);

    float amount = 0.0f;
    juce::SmoothedValue<float> amountSmoother;
    double sampleRate = 44100.0;

    juce::dsp::LinkwitzRileyFilter<float> lowSplitLeft, lowSplitRight;
    juce::dsp::LinkwitzRileyFilter<float> highSplitLeft, highSplitRight;
    std::array<juce::dsp::FirstOrderTPTFilter<float>, 2> allpassLeft;
    std::array<juce::dsp::FirstOrderTPTFilter<float>, 2> allpassRight;

private:
    void prepareFiltersAndScratch (int blockSize);
    void processPiece (float* left, float* right, int numSamples);

    // Low and high bands of both channels, sized once so that processing never allocates.
    juce::AudioBuffer<float> lowBand, highBand;
};
