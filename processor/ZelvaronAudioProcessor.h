#pragma once

#include "engine/NeuralDriveEngine.h"
#include "presets/ProcessorPresetManager.h"
#include "processor/AutoGainChannelState.h"
#include "processor/BypassDelayLine.h"
#include "processor/HalfBandOversampler.h"
#include "processor/SpatialWidener.h"
#include "processor/ThrustCompressor.h"
#include "processor/ToneShaper.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

/** The plug-in's audio processor: parameters, state, A/B slots and the chain. */
class ZelvaronAudioProcessor : public juce::AudioProcessor
{
public:
    ZelvaronAudioProcessor();
    ~ZelvaronAudioProcessor() override;

    const juce::String getName() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    double getTailLengthSeconds() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    /** The host's own bypass: the same as the "bypass" parameter. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // The parameter objects; owned by valueTreeState.
    juce::AudioParameterFloat* driveParam = nullptr;
    juce::AudioParameterFloat* toneParam = nullptr;
    juce::AudioParameterFloat* thrustParam = nullptr;
    juce::AudioParameterFloat* spatialParam = nullptr;
    juce::AudioParameterFloat* highpassFreqParam = nullptr;
    juce::AudioParameterFloat* lowpassFreqParam = nullptr;
    juce::AudioParameterInt* toneModeParam = nullptr;
    juce::AudioParameterInt* driveModelParam = nullptr;
    juce::AudioParameterBool* autoGainParam = nullptr;
    juce::AudioParameterBool* thrustPreDriveParam = nullptr;
    juce::AudioParameterBool* bypassParam = nullptr;
    juce::AudioParameterFloat* inputTrimParam = nullptr;
    juce::AudioParameterFloat* outputTrimParam = nullptr;
    juce::AudioParameterFloat* mixParam = nullptr;

    NeuralDriveEngine driveEngine;

    juce::AudioProcessorValueTreeState valueTreeState;

    // Preset files in the per-user preset folder; the editor's preset browser drives it.
    std::unique_ptr<ProcessorPresetManager> presetManager;

    // A/B compare slots; the editor's A and B buttons fill and restore them.
    juce::MemoryBlock abStateA;
    bool abStateAStored = false;
    juce::MemoryBlock abStateB;
    bool abStateBStored = false;
    bool abStateAActive = true;

    ToneShaper toneShaper;
    ThrustCompressor thrustCompressor;
    SpatialWidener spatialWidener;

    std::array<AutoGainChannelState, 2> autoGainStates;
    juce::AudioBuffer<float> dryBuffer;
    std::unique_ptr<HalfBandOversampler> wetOversampler;
    std::unique_ptr<HalfBandOversampler> dryOversampler;
    int oversamplingFactor = 0;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGainSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGainSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixSmoother;
    std::array<juce::dsp::StateVariableTPTFilter<float>, 2> highpassFilters;
    std::array<juce::dsp::StateVariableTPTFilter<float>, 2> lowpassFilters;

    std::atomic<float> outputLevel { 0.0f };
    int lastDriveModelIndex = -1;

private:
    /** Clears the outputs without an input and gives the channel count the chain runs on. */
    int startBlock (juce::AudioBuffer<float>& buffer);

    /** Runs the chain on a block no longer than the prepared size. */
    void processChunk (juce::AudioBuffer<float>& buffer);

    /** The drive section at twice the host rate. */
    void processOversampledDriveSection (juce::AudioBuffer<float>& buffer, int numChannels, bool thrustFirst);

    /** Applies a trim ramp the way both trims share it: the ramp is advanced
        by a whole block before each channel takes its values. */
    static void applyTrim (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& ramp,
                           juce::AudioBuffer<float>& buffer, int numChannels, float target);

    // The input of the last blocks, so that bypassed audio keeps the reported latency.
    BypassDelayLine bypassDelay;

    // Working copy of the oversampled block, sized in prepareToPlay.
    juce::AudioBuffer<float> oversampledBuffer;
    int preparedBlockSize = 0;
    double preparedSampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelvaronAudioProcessor)
};
