#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

/** A minimal VST3 host: loads a plug-in bundle, sets its parameters, renders
    audio through it and moves its state in and out. */
class PluginHost
{
public:
    PluginHost();

    /** Loads the first plug-in in the bundle, prepared for stereo at the given
        rate and block size. Returns null and fills error on failure. */
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle,
                                                     double sampleRate,
                                                     int blockSize,
                                                     juce::String& error);

    /** Finds a parameter by the plug-in's own identifier (for example "drive"),
        falling back to its display name. */
    static juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance,
                                                         const juce::String& identifierOrName);

    /** Sets a parameter from the text of its real value, as a host's text entry
        does ("5", "-3.5", "1"). Returns false when the parameter is unknown. */
    static bool setParameterFromText (juce::AudioPluginInstance& instance,
                                      const juce::String& identifierOrName,
                                      const juce::String& valueText);

    /** Switches the bypass the host offers beside the plug-in's own parameters,
        as a DAW's insert switch does. Returns false when there is none. */
    static bool setHostBypass (juce::AudioPluginInstance& instance, bool bypassed);

    /** Runs the whole buffer through the plug-in in blocks of blockSize,
        in place. The plug-in must have been prepared for blockSize or more. */
    static void render (juce::AudioPluginInstance& instance,
                        juce::AudioBuffer<float>& audio,
                        int blockSize);

    static juce::MemoryBlock saveState (juce::AudioPluginInstance& instance);
    static void restoreState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state);

    static bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate);
    static bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

    /** The parameter identifier a JUCE plug-in publishes to VST3 hosts. */
    static juce::String vst3ParameterIdFor (const juce::String& identifier);

private:
    juce::AudioPluginFormatManager formatManager;
};
