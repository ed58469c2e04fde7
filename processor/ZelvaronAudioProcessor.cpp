#include "processor/ZelvaronAudioProcessor.h"

#include "editor/ZelvaronAudioProcessorEditor.h"

#include "processor/FilterCutoff.h"
#include "processor/ParameterLayout.h"
#include "engine/RampTarget.h"

namespace
{
template <typename ParameterType>
ParameterType* findParameter (juce::AudioProcessorValueTreeState& state, const char* identifier)
{
    auto* parameter = dynamic_cast<ParameterType*> (state.getParameter (identifier));
    jassert (parameter != nullptr);
    return parameter;
}
} // namespace

ZelvaronAudioProcessor::ZelvaronAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, "Parameters", createParameterLayout())
{
    driveParam = findParameter<juce::AudioParameterFloat> (valueTreeState, "drive");
    toneParam = findParameter<juce::AudioParameterFloat> (valueTreeState, "tone");
    thrustParam = findParameter<juce::AudioParameterFloat> (valueTreeState, "thrust");
    toneModeParam = findParameter<juce::AudioParameterInt> (valueTreeState, "toneMode");
    driveModelParam = findParameter<juce::AudioParameterInt> (valueTreeState, "driveModel");
    autoGainParam = findParameter<juce::AudioParameterBool> (valueTreeState, "autoGain");
    thrustPreDriveParam = findParameter<juce::AudioParameterBool> (valueTreeState, "thrustPreDrive");
    bypassParam = findParameter<juce::AudioParameterBool> (valueTreeState, "bypass");
    inputTrimParam = findParameter<juce::AudioParameterFloat> (valueTreeState, "inputTrim");
    outputTrimParam = findParameter<juce::AudioParameterFloat> (valueTreeState, "outputTrim");
    mixParam = findParameter<juce::AudioParameterFloat> (valueTreeState, "mix");
    spatialParam = findParameter<juce::AudioParameterFloat> (valueTreeState, "spatial");
    highpassFreqParam = findParameter<juce::AudioParameterFloat> (valueTreeState, "highpassFreq");
    lowpassFreqParam = findParameter<juce::AudioParameterFloat> (valueTreeState, "lowpassFreq");

    // Made before slot A is filled, so that slot A carries the name "Default" and a clear flag.
    presetManager = std::make_unique<ProcessorPresetManager> (
        *this,
        valueTreeState,
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("KM Presets")
            .getChildFile ("Zelvaron"),
        ".zqpreset");

    // Slot A starts out holding the state the plug-in was created with.
    abStateA.reset();
    getStateInformation (abStateA);
    abStateAStored = true;
}

ZelvaronAudioProcessor::~ZelvaronAudioProcessor() = default;

const juce::String ZelvaronAudioProcessor::getName() const { return "Zelvaron"; }
bool ZelvaronAudioProcessor::acceptsMidi() const { return false; }
bool ZelvaronAudioProcessor::producesMidi() const { return false; }
bool ZelvaronAudioProcessor::isMidiEffect() const { return false; }
double ZelvaronAudioProcessor::getTailLengthSeconds() const { return 0.0; }

int ZelvaronAudioProcessor::getNumPrograms() { return 1; }
int ZelvaronAudioProcessor::getCurrentProgram() { return 0; }
void ZelvaronAudioProcessor::setCurrentProgram (int) {}
const juce::String ZelvaronAudioProcessor::getProgramName (int) { return {}; }
void ZelvaronAudioProcessor::changeProgramName (int, const juce::String&) {}

bool ZelvaronAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* ZelvaronAudioProcessor::createEditor()
{
    return new ZelvaronAudioProcessorEditor (*this);
}

bool ZelvaronAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

void ZelvaronAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    driveEngine.prepare (sampleRate, samplesPerBlock);
    toneShaper.prepare (sampleRate, samplesPerBlock);
    thrustCompressor.prepare (sampleRate, samplesPerBlock);
    spatialWidener.prepare (sampleRate, samplesPerBlock);

    const auto trimRampLength = static_cast<int> (0.02 * sampleRate);

    for (auto* ramp : { &inputGainSmoother, &outputGainSmoother, &mixSmoother })
    {
        ramp->reset (trimRampLength);
        ramp->setCurrentAndTargetValue (1.0f);
    }

    const auto makeupRampLength = static_cast<int> (0.05 * sampleRate);
    const juce::dsp::ProcessSpec monoSpec { sampleRate, static_cast<juce::uint32> (juce::jmax (0, samplesPerBlock)), 1 };

    auto setUpFilter = [&monoSpec] (juce::dsp::StateVariableTPTFilter<float>& filter,
                                    juce::dsp::StateVariableTPTFilterType type, float cutoff)
    {
        filter.prepare (monoSpec);
        filter.setType (type);
        filter.setCutoffFrequency (cutoff);
        filter.setResonance (0.7071f);
    };

    for (size_t channel = 0; channel < autoGainStates.size(); ++channel)
    {
        auto& state = autoGainStates[channel];
        state.makeupGain.reset (makeupRampLength);
        state.makeupGain.setCurrentAndTargetValue (1.0f);
        setUpFilter (state.preDetector, juce::dsp::StateVariableTPTFilterType::highpass, 80.0f);
        setUpFilter (state.postDetector, juce::dsp::StateVariableTPTFilterType::highpass, 80.0f);
        setUpFilter (highpassFilters[channel], juce::dsp::StateVariableTPTFilterType::highpass, 20.0f);
        setUpFilter (lowpassFilters[channel], juce::dsp::StateVariableTPTFilterType::lowpass,
                     cutoffBelowNyquist (20000.0f, sampleRate));
    }

    outputLevel.store (0.0f);
    oversamplingFactor = sampleRate <= 48000.0 ? 1 : 0;

    auto makeOversampler = [this, samplesPerBlock]
    {
        // One half-band equiripple stage at maximum quality, no integer latency;
        // off above 48 kHz, where it passes the samples through.
        auto oversampler = std::make_unique<HalfBandOversampler> (oversamplingFactor > 0);
        oversampler->initProcessing (static_cast<size_t> (juce::jmax (1, samplesPerBlock)));
        return oversampler;
    };

    wetOversampler = makeOversampler();
    dryOversampler = makeOversampler();

    preparedBlockSize = juce::jmax (1, samplesPerBlock);
    preparedSampleRate = sampleRate;
    dryBuffer.setSize (2, preparedBlockSize);
    dryBuffer.clear();
    oversampledBuffer.setSize (2, 2 * preparedBlockSize);
    oversampledBuffer.clear();

    const auto latency = oversamplingFactor > 0 ? static_cast<int> (wetOversampler->getLatencyInSamples()) : 0;
    bypassDelay.prepare (latency);
    setLatencySamples (latency);
}

void ZelvaronAudioProcessor::releaseResources()
{
    driveEngine.reset();
    toneShaper.reset();
    thrustCompressor.reset();
    spatialWidener.reset();
}

int ZelvaronAudioProcessor::startBlock (juce::AudioBuffer<float>& buffer)
{
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    return juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels(), 2);
}

void ZelvaronAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const auto numChannels = startBlock (buffer);

    // Bypassed audio is as late as processed audio, so that it stays in time
    // with the tracks the host delays to match our latency.
    bypassDelay.process (buffer, numChannels);
}

void ZelvaronAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const auto numChannels = startBlock (buffer);

    // Nothing is set up before the host prepares us; pass the audio through.
    if (wetOversampler == nullptr)
        return;

    if (bypassParam->get())
    {
        processBlockBypassed (buffer, midi);
        return;
    }

    // The line hears every block, so that a switch into bypass plays the
    // latest input rather than what it held when it was last bypassed.
    bypassDelay.push (buffer, numChannels);

    const auto numSamples = buffer.getNumSamples();

    if (numSamples <= preparedBlockSize)
    {
        processChunk (buffer);
        return;
    }

    // Hosts sometimes send more than they announced (offline renders do). The
    // oversamplers and scratch buffers only hold the prepared size, so the
    // block is run as the sequence of blocks the host could have sent instead.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        juce::jmin (preparedBlockSize, numSamples - start));
        processChunk (piece);
    }
}

void ZelvaronAudioProcessor::applyTrim (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& ramp,
                                        juce::AudioBuffer<float>& buffer, int numChannels, float target)
{
    const auto numSamples = buffer.getNumSamples();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        ramp.skip (numSamples);
        setRampTarget (ramp, target);
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
            samples[i] *= ramp.getNextValue();
    }
}

namespace
{
// One sample that is not finite would stay for good in the level detectors, the
// user filters, the widener's filters and the meter level; it becomes silence here.
void replaceNonFiniteWithSilence (juce::AudioBuffer<float>& buffer, int numChannels)
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}

float rmsThroughDetector (juce::dsp::StateVariableTPTFilter<float>& detector, const float* samples, int numSamples)
{
    float sum = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto measured = detector.processSample (0, samples[i]);
        sum += measured * measured;
    }

    return std::sqrt (sum / static_cast<float> (numSamples));
}
} // namespace

void ZelvaronAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels(), 2);
    const auto numSamples = buffer.getNumSamples();

    const auto drive = driveParam->get();
    const auto tone = toneParam->get();
    const auto thrust = thrustParam->get();
    const auto toneMode = toneModeParam->get();
    const auto driveModel = driveModelParam->get();
    const auto autoGainOn = autoGainParam->get();
    const auto thrustBeforeDrive = thrustPreDriveParam->get();
    const auto inputTrim = inputTrimParam->get();
    const auto outputTrim = outputTrimParam->get();
    const auto mix = mixParam->get();
    const auto spatial = spatialParam->get();
    const auto highpassFreq = highpassFreqParam->get();
    const auto lowpassFreq = lowpassFreqParam->get();

    const auto inputGain = std::pow (10.0f, inputTrim / 20.0f);
    const auto outputGain = std::pow (10.0f, outputTrim / 20.0f);
    const auto wetShare = mix / 100.0f;
    setRampTarget (inputGainSmoother, inputGain);
    setRampTarget (outputGainSmoother, outputGain);
    setRampTarget (mixSmoother, wetShare);

    applyTrim (inputGainSmoother, buffer, numChannels, inputGain);
    replaceNonFiniteWithSilence (buffer, numChannels);

    driveEngine.setDrive (drive / 10.0f);

    const auto modelIndex = juce::roundToInt (driveModel);
    if (modelIndex != lastDriveModelIndex)
    {
        driveEngine.setModelIndex (modelIndex);
        lastDriveModelIndex = modelIndex;
    }

    toneShaper.mode = juce::roundToInt (toneMode);
    toneShaper.setAmount (tone / 10.0f);
    thrustCompressor.setAmount (thrust / 10.0f);
    thrustCompressor.preDrive = thrustBeforeDrive;
    spatialWidener.setAmount (spatial / 10.0f);

    const auto mixing = wetShare < 1.0f;

    if (mixing)
        for (int channel = 0; channel < numChannels; ++channel)
            dryBuffer.copyFrom (channel, 0, buffer, channel, 0, numSamples);

    if (autoGainOn)
    {
        if (numSamples > 0)
        {
            for (int channel = 0; channel < numChannels; ++channel)
            {
                auto& state = autoGainStates[static_cast<size_t> (channel)];
                const auto rms = rmsThroughDetector (state.preDetector, buffer.getReadPointer (channel), numSamples);
                state.preLevel += (rms - state.preLevel) * 0.1f;
            }
        }

        // About -13.17 dB: the models were trained for this input level.
        buffer.applyGain (0.219568f);
    }

    if (oversamplingFactor == 0)
    {
        if (thrustCompressor.preDrive)
        {
            for (int channel = 0; channel < numChannels; ++channel)
            {
                auto* samples = buffer.getWritePointer (channel);
                for (int i = 0; i < numSamples; ++i)
                    samples[i] = thrustCompressor.processSample (samples[i], channel);
            }

            driveEngine.process (buffer);

            for (int channel = 0; channel < numChannels; ++channel)
            {
                auto* samples = buffer.getWritePointer (channel);
                for (int i = 0; i < numSamples; ++i)
                    samples[i] = toneShaper.processSample (samples[i], channel);
            }
        }
        else
        {
            driveEngine.process (buffer);

            for (int channel = 0; channel < numChannels; ++channel)
            {
                auto* samples = buffer.getWritePointer (channel);
                for (int i = 0; i < numSamples; ++i)
                    samples[i] = toneShaper.processSample (thrustCompressor.processSample (samples[i], channel), channel);
            }
        }
    }
    else
    {
        processOversampledDriveSection (buffer, numChannels, thrustCompressor.preDrive);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);
            for (int i = 0; i < numSamples; ++i)
                samples[i] = toneShaper.processSample (samples[i], channel);
        }
    }

    if (autoGainOn)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto& state = autoGainStates[static_cast<size_t> (channel)];
            auto* samples = buffer.getWritePointer (channel);

            if (numSamples > 0)
            {
                const auto rms = rmsThroughDetector (state.postDetector, samples, numSamples);
                state.postLevel += (rms - state.postLevel) * 0.1f;
            }

            auto target = 1.0f;
            if (state.postLevel > 0.0001f && state.preLevel > 0.0001f)
                target = juce::jlimit (0.1f, 3.0f, state.preLevel / state.postLevel);

            setRampTarget (state.makeupGain, target);

            for (int i = 0; i < numSamples; ++i)
                samples[i] *= state.makeupGain.getNextValue();
        }
    }

    const auto highpassActive = highpassFreq > 21.0f;
    const auto lowpassActive = lowpassFreq < 19900.0f;

    if (highpassActive || lowpassActive)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto& highpass = highpassFilters[static_cast<size_t> (channel)];
            auto& lowpass = lowpassFilters[static_cast<size_t> (channel)];

            if (highpassActive)
                highpass.setCutoffFrequency (highpassFreq);
            if (lowpassActive)
                lowpass.setCutoffFrequency (cutoffBelowNyquist (lowpassFreq, preparedSampleRate));

            auto* samples = buffer.getWritePointer (channel);

            for (int i = 0; i < numSamples; ++i)
            {
                auto x = samples[i];
                if (highpassActive)
                    x = highpass.processSample (0, x);
                if (lowpassActive)
                    x = lowpass.processSample (0, x);
                samples[i] = x;
            }
        }
    }

    if (mixing)
    {
        if (oversamplingFactor > 0)
        {
            // The same up-and-down filtering as the wet path keeps dry and wet aligned.
            auto dryBlock = juce::dsp::AudioBlock<float> (dryBuffer).getSubBlock (0, static_cast<size_t> (numSamples));
            dryOversampler->processSamplesUp (dryBlock);
            dryOversampler->processSamplesDown (dryBlock);
        }

        for (int channel = 0; channel < numChannels; ++channel)
        {
            mixSmoother.skip (numSamples);
            setRampTarget (mixSmoother, wetShare);
            const auto* dry = dryBuffer.getReadPointer (channel);
            auto* wet = buffer.getWritePointer (channel);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto t = mixSmoother.getNextValue();
                wet[i] = (1.0f - t) * dry[i] + t * wet[i];
            }
        }
    }

    spatialWidener.process (buffer);

    applyTrim (outputGainSmoother, buffer, numChannels, outputGain);

    if (numSamples > 0 && numChannels > 0)
    {
        float sum = 0.0f;
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);
            for (int i = 0; i < numSamples; ++i)
                sum += samples[i] * samples[i];
        }

        const auto rms = std::sqrt (sum / static_cast<float> (numChannels * numSamples));
        outputLevel.store (0.3f * outputLevel.load() + 0.7f * rms);
    }
}

void ZelvaronAudioProcessor::processOversampledDriveSection (juce::AudioBuffer<float>& buffer,
                                                             int numChannels,
                                                             bool thrustFirst)
{
    auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, static_cast<size_t> (numChannels));
    auto up = wetOversampler->processSamplesUp (block);
    const auto upSamples = static_cast<int> (up.getNumSamples());

    const auto hostRate = getSampleRate();
    if (2.0 * hostRate > 0.0)
        thrustCompressor.setSampleRate (2.0 * hostRate);

    // Only the channels the host gave us go through the engine, as without
    // oversampling; a mono block leaves the oversampler's second lane alone.
    juce::AudioBuffer<float> working (oversampledBuffer.getArrayOfWritePointers(), numChannels, 0, upSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        working.copyFrom (channel, 0, up.getChannelPointer (static_cast<size_t> (channel)), upSamples);

    auto runThrust = [this, &working, numChannels, upSamples]
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = working.getWritePointer (channel);
            for (int i = 0; i < upSamples; ++i)
                samples[i] = thrustCompressor.processSample (samples[i], channel);
        }
    };

    if (thrustFirst)
    {
        runThrust();
        driveEngine.process (working);
    }
    else
    {
        driveEngine.process (working);
        runThrust();
    }

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::copy (up.getChannelPointer (static_cast<size_t> (channel)),
                                           working.getReadPointer (channel), upSamples);

    if (hostRate > 0.0)
        thrustCompressor.setSampleRate (hostRate);

    wetOversampler->processSamplesDown (block);
}

void ZelvaronAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = valueTreeState.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void ZelvaronAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml != nullptr && xml->hasTagName (valueTreeState.state.getType()))
        valueTreeState.replaceState (juce::ValueTree::fromXml (*xml));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZelvaronAudioProcessor();
}
