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

    /** What one block reads from the parameters, once, at its start. */
    struct BlockSettings
    {
        float drive = 0.0f, tone = 0.0f, thrust = 0.0f, spatial = 0.0f;
        float highpassFreq = 0.0f, lowpassFreq = 0.0f;
        int toneMode = 0, driveModel = 0;
        bool autoGain = false, thrustBeforeDrive = false;
        float inputGain = 1.0f, outputGain = 1.0f, wetShare = 1.0f;

        /** Fully wet blocks leave the dry path alone. */
        bool mixing() const noexcept { return wetShare < 1.0f; }
    };

    /** Each parameter's value as the layout made it. A parameter holding something
        that is not a finite number (a host may write NaN) plays as this instead. */
    struct ParameterDefaults
    {
        float drive = 0.0f, tone = 0.0f, thrust = 0.0f, spatial = 0.0f;
        float highpassFreq = 0.0f, lowpassFreq = 0.0f;
        float inputTrim = 0.0f, outputTrim = 0.0f, mix = 0.0f;
        int toneMode = 0, driveModel = 0;
        bool autoGain = false, thrustPreDrive = false, bypass = false;
    };

    BlockSettings readParameters() const;
    bool bypassed() const;

    /** Gives each parameter whose value in a restored state is no finite number its current value. */
    void keepValuesThatAreNoNumbers (juce::ValueTree& state) const;

    /** Runs the chain on a block no longer than the prepared size, one stage after another. */
    void processChunk (juce::AudioBuffer<float>& buffer);

    // The chain's stages, in the order processChunk runs them.
    void configureStages (const BlockSettings& settings);
    void keepDryCopy (const juce::AudioBuffer<float>& buffer, int numChannels);
    void measureInputAndScaleForDrive (juce::AudioBuffer<float>& buffer, int numChannels);
    void runDriveSection (juce::AudioBuffer<float>& buffer, int numChannels);
    void applyMakeUpGain (juce::AudioBuffer<float>& buffer, int numChannels);
    void applyUserFilters (juce::AudioBuffer<float>& buffer, int numChannels, float highpassFreq, float lowpassFreq);
    void mixWithDry (juce::AudioBuffer<float>& buffer, int numChannels, float wetShare);
    void storeOutputLevel (float sum, int numValues);

    /** Clears what every stage carries from block to block, so that a value that
        is not finite, once in a filter, cannot stay there. */
    void resetProcessingState();

    /** The Thrust and the engine in the order the "thrustPreDrive" switch sets, at the audio's rate. */
    void runDriveStages (juce::AudioBuffer<float>& audio, int numChannels);

    /** runDriveStages at twice the host rate. */
    void runOversampledDriveStages (juce::AudioBuffer<float>& buffer, int numChannels);

    ParameterDefaults parameterDefaults;

    // The input of the last blocks, so that bypassed audio keeps the reported latency.
    BypassDelayLine bypassDelay;

    // Working copy of the oversampled block, sized in prepareToPlay.
    juce::AudioBuffer<float> oversampledBuffer;
    int preparedBlockSize = 0;
    double preparedSampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelvaronAudioProcessor)
};
