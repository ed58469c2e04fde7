/*
 * Builds the plugin's parameters as one layout for an AudioProcessorValueTreeState. Three small
 * helpers turn literal settings into owned JUCE parameters, and createParameterLayout hands these
 * to the layout it returns. Nothing is kept between calls, so each call yields a fresh set.
 */
#include "processor/ParameterLayout.h"

namespace
{
// The interval is the step that values snap to. A skew below 1 gives the low end of the range more
// slider travel, and 1 is linear. The default is in real units, not 0 to 1, and must lie between
// start and end.
std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name,
                                                      float start, float end, float interval,
                                                      float skew, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name,
                                                        juce::NormalisableRange<float> (start, end, interval, skew),
                                                        defaultValue);
}

// Both limits are included, so 0 to 2 offers three choices.
std::unique_ptr<juce::AudioParameterInt> makeInt (const char* id, const char* name,
                                                  int minimum, int maximum, int defaultValue)
{
    return std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 0 }, name,
                                                      minimum, maximum, defaultValue);
}

std::unique_ptr<juce::AudioParameterBool> makeBool (const char* id, const char* name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 0 }, name, defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // At mid-travel the Highpass sits near 68 Hz, from 20 + 480 * 0.5^(1 / 0.3), and the Lowpass
    // at 8000 + 12000 * 0.25 = 11000 Hz.
    layout.add (makeFloat ("drive", "Drive", 0.0f, 20.0f, 0.001f, 1.0f, 1.0f),
                makeFloat ("tone", "Tone", 0.0f, 10.0f, 0.001f, 1.0f, 0.0f),
                makeFloat ("thrust", "Thrust", 0.0f, 10.0f, 0.01f, 1.0f, 1.2f),
                makeInt ("toneMode", "Tone Mode", 0, 2, 0),
                makeInt ("driveModel", "Drive Model", 0, 2, 0),
                makeBool ("autoGain", "Auto Gain", true),
                makeBool ("thrustPreDrive", "Thrust Pre Drive", false),
                makeBool ("bypass", "Bypass", false),
                makeFloat ("inputTrim", "Input Trim", -10.0f, 10.0f, 0.1f, 1.0f, 0.0f),
                makeFloat ("outputTrim", "Output Trim", -10.0f, 10.0f, 0.1f, 1.0f, 0.0f),
                makeFloat ("mix", "Mix", 0.0f, 100.0f, 0.1f, 1.0f, 100.0f),
                makeFloat ("spatial", "Spatial", 0.0f, 10.0f, 0.1f, 1.0f, 1.2f),
                makeFloat ("highpassFreq", "Highpass", 20.0f, 500.0f, 1.0f, 0.3f, 20.0f),
                makeFloat ("lowpassFreq", "Lowpass", 8000.0f, 20000.0f, 1.0f, 0.5f, 20000.0f));

    return layout;
}
