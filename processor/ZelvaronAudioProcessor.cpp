#include "processor/ZelvaronAudioProcessor.h"

#include "editor/ZelvaronAudioProcessorEditor.h"

#include "dsp/FilterSetup.h"
#include "dsp/RampTarget.h"
#include "processor/ParameterLayout.h"
#include "processor/UntrustedXmlReader.h"

#include <cmath>
#include <limits>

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

    // Nothing has moved the parameters yet: these are the layout's defaults, exactly.
    auto& defaults = parameterDefaults;
    defaults.drive = driveParam->get();
    defaults.tone = toneParam->get();
    defaults.thrust = thrustParam->get();
    defaults.spatial = spatialParam->get();
    defaults.highpassFreq = highpassFreqParam->get();
    defaults.lowpassFreq = lowpassFreqParam->get();
    defaults.inputTrim = inputTrimParam->get();
    defaults.outputTrim = outputTrimParam->get();
    defaults.mix = mixParam->get();
    defaults.toneMode = toneModeParam->get();
    defaults.driveModel = driveModelParam->get();
    defaults.autoGain = autoGainParam->get();
    defaults.thrustPreDrive = thrustPreDriveParam->get();
    defaults.bypass = bypassParam->get();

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

namespace
{
constexpr double trimRampSeconds = 0.02;
constexpr double makeUpRampSeconds = 0.05;
// The level detectors ignore what lies below this, so that sub-bass does not dominate.
constexpr float detectorCutoff = 80.0f;
constexpr float highpassDefaultCutoff = 20.0f;
constexpr float lowpassDefaultCutoff = 20000.0f;
} // namespace

void ZelvaronAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    driveEngine.prepare (sampleRate, samplesPerBlock);
    toneShaper.prepare (sampleRate, samplesPerBlock);
    thrustCompressor.prepare (sampleRate, samplesPerBlock);
    spatialWidener.prepare (sampleRate, samplesPerBlock);

    const auto trimRampLength = static_cast<int> (trimRampSeconds * sampleRate);

    for (auto* ramp : { &inputGainSmoother, &outputGainSmoother, &mixSmoother })
    {
        ramp->reset (trimRampLength);
        ramp->setCurrentAndTargetValue (1.0f);
    }

    const auto makeupRampLength = static_cast<int> (makeUpRampSeconds * sampleRate);
    const juce::dsp::ProcessSpec monoSpec { sampleRate, static_cast<juce::uint32> (juce::jmax (0, samplesPerBlock)), 1 };

    using FilterType = juce::dsp::StateVariableTPTFilterType;

    for (size_t channel = 0; channel < autoGainStates.size(); ++channel)
    {
        auto& state = autoGainStates[channel];
        state.makeupGain.reset (makeupRampLength);
        state.makeupGain.setCurrentAndTargetValue (1.0f);
        prepareFilter (state.preDetector, monoSpec, FilterType::highpass, detectorCutoff, flatResonance);
        prepareFilter (state.postDetector, monoSpec, FilterType::highpass, detectorCutoff, flatResonance);
        prepareFilter (highpassFilters[channel], monoSpec, FilterType::highpass, highpassDefaultCutoff, flatResonance);
        prepareFilter (lowpassFilters[channel], monoSpec, FilterType::lowpass, lowpassDefaultCutoff, flatResonance);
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
    resetProcessingState();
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

    if (bypassed())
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

namespace
{
using LinearRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

// Input and output trims: one ramp shared by the channels.
void applyTrim (LinearRamp& ramp, juce::AudioBuffer<float>& buffer, int numChannels, float target)
{
    const auto numSamples = buffer.getNumSamples();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        // Advanced by a whole block before each channel takes its values.
        ramp.skip (numSamples);
        setRampTarget (ramp, target);
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
            samples[i] *= ramp.getNextValue();
    }
}

// One sample that is not finite would stay for good in the level detectors, the
// user filters, the widener's filters and the meter level; it becomes silence here.
// True when there was one.
bool replaceNonFiniteWithSilence (juce::AudioBuffer<float>& buffer, int numChannels)
{
    auto replaced = false;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
            {
                samples[i] = 0.0f;
                replaced = true;
            }
    }

    return replaced;
}

// Read only and without branches, so that the compiler checks several samples
// at a time: the common case, where every sample is finite, costs next to nothing.
bool allFinite (const juce::AudioBuffer<float>& buffer, int numChannels)
{
    int nonFinite = 0;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            nonFinite |= ! (std::abs (samples[i]) <= std::numeric_limits<float>::max());
    }

    return nonFinite == 0;
}

float sumOfSquares (const juce::AudioBuffer<float>& buffer, int numChannels)
{
    float sum = 0.0f;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += samples[i] * samples[i];
    }

    return sum;
}

// A parameter's value, or the fallback when it holds something that is not a
// finite number. A float parameter's own value shows it; the int and bool ones
// show theirs only through the normalised value.
float valueOr (const juce::AudioParameterFloat& parameter, float fallback)
{
    const auto value = parameter.get();
    return std::isfinite (value) ? value : fallback;
}

bool holdsFiniteValue (const juce::AudioProcessorParameter& parameter)
{
    return std::isfinite (parameter.getValue());
}

int valueOr (const juce::AudioParameterInt& parameter, int fallback)
{
    return holdsFiniteValue (parameter) ? parameter.get() : fallback;
}

bool valueOr (const juce::AudioParameterBool& parameter, bool fallback)
{
    return holdsFiniteValue (parameter) ? parameter.get() : fallback;
}

template <typename Process>
void forEachSample (juce::AudioBuffer<float>& buffer, int numChannels, Process&& process)
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = process (samples[i], channel);
    }
}

// Automatic gain compensation: levels are smoothed from block to block.
constexpr float levelSmoothing = 0.1f;
// About -13.17 dB: the models were trained for this input level.
constexpr float driveInputGain = 0.219568f;
// Levels at or below this count as silence, which asks for no make-up.
constexpr float silenceLevel = 0.0001f;
// -20 dB ... +9.54 dB.
constexpr float minimumMakeUpGain = 0.1f;
constexpr float maximumMakeUpGain = 3.0f;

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

void followLevel (float& level, juce::dsp::StateVariableTPTFilter<float>& detector, const float* samples, int numSamples)
{
    if (numSamples <= 0)
        return;

    level += (rmsThroughDetector (detector, samples, numSamples) - level) * levelSmoothing;

    // A block loud enough to overflow the sum, or a detector gone non-finite,
    // would hold the level there for good: both start again from silence.
    if (! std::isfinite (level))
    {
        level = 0.0f;
        detector.reset();
    }
}

// The user filters stay out at the ends of their ranges.
constexpr float highpassOffAtOrBelow = 21.0f;
constexpr float lowpassOffAtOrAbove = 19900.0f;

// The meter's level: this share of its previous value and the rest from the block.
constexpr float meterMemory = 0.3f;
constexpr float meterBlockShare = 0.7f;
} // namespace

ZelvaronAudioProcessor::BlockSettings ZelvaronAudioProcessor::readParameters() const
{
    // Whatever a host or a state wrote, the chain only ever plays finite values.
    const auto& defaults = parameterDefaults;
    BlockSettings settings;
    settings.drive = valueOr (*driveParam, defaults.drive);
    settings.tone = valueOr (*toneParam, defaults.tone);
    settings.thrust = valueOr (*thrustParam, defaults.thrust);
    settings.spatial = valueOr (*spatialParam, defaults.spatial);
    settings.highpassFreq = valueOr (*highpassFreqParam, defaults.highpassFreq);
    settings.lowpassFreq = valueOr (*lowpassFreqParam, defaults.lowpassFreq);
    settings.toneMode = valueOr (*toneModeParam, defaults.toneMode);
    settings.driveModel = valueOr (*driveModelParam, defaults.driveModel);
    settings.autoGain = valueOr (*autoGainParam, defaults.autoGain);
    settings.thrustBeforeDrive = valueOr (*thrustPreDriveParam, defaults.thrustPreDrive);
    settings.inputGain = std::pow (10.0f, valueOr (*inputTrimParam, defaults.inputTrim) / 20.0f);
    settings.outputGain = std::pow (10.0f, valueOr (*outputTrimParam, defaults.outputTrim) / 20.0f);
    settings.wetShare = valueOr (*mixParam, defaults.mix) / 100.0f;
    return settings;
}

bool ZelvaronAudioProcessor::bypassed() const
{
    return valueOr (*bypassParam, parameterDefaults.bypass);
}

void ZelvaronAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels(), 2);
    const auto settings = readParameters();

    setRampTarget (inputGainSmoother, settings.inputGain);
    setRampTarget (outputGainSmoother, settings.outputGain);
    setRampTarget (mixSmoother, settings.wetShare);

    applyTrim (inputGainSmoother, buffer, numChannels, settings.inputGain);
    replaceNonFiniteWithSilence (buffer, numChannels);
    configureStages (settings);

    if (settings.mixing())
        keepDryCopy (buffer, numChannels);

    if (settings.autoGain)
        measureInputAndScaleForDrive (buffer, numChannels);

    runDriveSection (buffer, numChannels);

    if (settings.autoGain)
        applyMakeUpGain (buffer, numChannels);

    applyUserFilters (buffer, numChannels, settings.highpassFreq, settings.lowpassFreq);

    if (settings.mixing())
        mixWithDry (buffer, numChannels, settings.wetShare);

    spatialWidener.process (buffer);
    applyTrim (outputGainSmoother, buffer, numChannels, settings.outputGain);

    // The meter's sum doubles as the check: it is finite only when every sample is.
    const auto sum = sumOfSquares (buffer, numChannels);

    // Something that went non-finite inside a stage would stay in its filters
    // for good: the block's samples become silence and every stage starts afresh.
    if (! std::isfinite (sum) && replaceNonFiniteWithSilence (buffer, numChannels))
        resetProcessingState();

    storeOutputLevel (sum, numChannels * buffer.getNumSamples());
}

void ZelvaronAudioProcessor::configureStages (const BlockSettings& settings)
{
    driveEngine.setDrive (settings.drive / 10.0f);

    // Automation, the editor and restored states all reach the engine this way.
    if (settings.driveModel != lastDriveModelIndex)
    {
        driveEngine.setModelIndex (settings.driveModel);
        lastDriveModelIndex = settings.driveModel;
    }

    toneShaper.mode = settings.toneMode;
    toneShaper.setAmount (settings.tone / 10.0f);
    thrustCompressor.setAmount (settings.thrust / 10.0f);
    thrustCompressor.preDrive = settings.thrustBeforeDrive;
    spatialWidener.setAmount (settings.spatial / 10.0f);
}

void ZelvaronAudioProcessor::keepDryCopy (const juce::AudioBuffer<float>& buffer, int numChannels)
{
    for (int channel = 0; channel < numChannels; ++channel)
        dryBuffer.copyFrom (channel, 0, buffer, channel, 0, buffer.getNumSamples());
}

void ZelvaronAudioProcessor::measureInputAndScaleForDrive (juce::AudioBuffer<float>& buffer, int numChannels)
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto& state = autoGainStates[static_cast<size_t> (channel)];
        followLevel (state.preLevel, state.preDetector, buffer.getReadPointer (channel), buffer.getNumSamples());
    }

    buffer.applyGain (driveInputGain);
}

void ZelvaronAudioProcessor::runDriveSection (juce::AudioBuffer<float>& buffer, int numChannels)
{
    if (oversamplingFactor == 0)
        runDriveStages (buffer, numChannels);
    else
        runOversampledDriveStages (buffer, numChannels);

    // The tone shaper always runs at the host rate.
    forEachSample (buffer, numChannels, [this] (float x, int channel) { return toneShaper.processSample (x, channel); });
}

void ZelvaronAudioProcessor::runDriveStages (juce::AudioBuffer<float>& audio, int numChannels)
{
    auto runThrust = [this, &audio, numChannels]
    {
        forEachSample (audio, numChannels, [this] (float x, int channel) { return thrustCompressor.processSample (x, channel); });
    };

    // A Thrust after the engine would turn a non-finite output of the engine
    // into silence, and hide for good that the engine's state went non-finite.
    auto runEngine = [this, &audio, numChannels]
    {
        driveEngine.process (audio);

        if (! allFinite (audio, numChannels))
        {
            replaceNonFiniteWithSilence (audio, numChannels);
            driveEngine.reset();
        }
    };

    if (thrustCompressor.preDrive)
    {
        runThrust();
        runEngine();
    }
    else
    {
        runEngine();
        runThrust();
    }
}

void ZelvaronAudioProcessor::runOversampledDriveStages (juce::AudioBuffer<float>& buffer, int numChannels)
{
    auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, static_cast<size_t> (numChannels));
    auto up = wetOversampler->processSamplesUp (block);
    const auto upSamples = static_cast<int> (up.getNumSamples());

    // The Thrust's time constants follow the doubled rate; the engine keeps the host rate's.
    const auto hostRate = getSampleRate();
    if (2.0 * hostRate > 0.0)
        thrustCompressor.setSampleRate (2.0 * hostRate);

    // Only the channels the host gave us go through the engine, as without
    // oversampling; a mono block leaves the oversampler's second lane alone.
    juce::AudioBuffer<float> working (oversampledBuffer.getArrayOfWritePointers(), numChannels, 0, upSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        working.copyFrom (channel, 0, up.getChannelPointer (static_cast<size_t> (channel)), upSamples);

    runDriveStages (working, numChannels);

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::copy (up.getChannelPointer (static_cast<size_t> (channel)),
                                           working.getReadPointer (channel), upSamples);

    if (hostRate > 0.0)
        thrustCompressor.setSampleRate (hostRate);

    wetOversampler->processSamplesDown (block);
}

void ZelvaronAudioProcessor::applyMakeUpGain (juce::AudioBuffer<float>& buffer, int numChannels)
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto& state = autoGainStates[static_cast<size_t> (channel)];
        auto* samples = buffer.getWritePointer (channel);
        followLevel (state.postLevel, state.postDetector, samples, buffer.getNumSamples());

        auto target = 1.0f;
        if (state.postLevel > silenceLevel && state.preLevel > silenceLevel)
            target = juce::jlimit (minimumMakeUpGain, maximumMakeUpGain, state.preLevel / state.postLevel);

        setRampTarget (state.makeupGain, target);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] *= state.makeupGain.getNextValue();
    }
}

void ZelvaronAudioProcessor::applyUserFilters (juce::AudioBuffer<float>& buffer, int numChannels,
                                               float highpassFreq, float lowpassFreq)
{
    // A filter left out is neither run nor reset: it resumes where it stopped.
    const auto highpassActive = highpassFreq > highpassOffAtOrBelow;
    const auto lowpassActive = lowpassFreq < lowpassOffAtOrAbove;

    if (! highpassActive && ! lowpassActive)
        return;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto& highpass = highpassFilters[static_cast<size_t> (channel)];
        auto& lowpass = lowpassFilters[static_cast<size_t> (channel)];

        if (highpassActive)
            highpass.setCutoffFrequency (highpassFreq);
        if (lowpassActive)
            lowpass.setCutoffFrequency (cutoffBelowNyquist (lowpassFreq, preparedSampleRate));

        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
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

void ZelvaronAudioProcessor::mixWithDry (juce::AudioBuffer<float>& buffer, int numChannels, float wetShare)
{
    const auto numSamples = buffer.getNumSamples();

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

void ZelvaronAudioProcessor::storeOutputLevel (float sum, int numValues)
{
    if (numValues == 0)
        return;

    const auto rms = std::sqrt (sum / static_cast<float> (numValues));
    const auto level = meterMemory * outputLevel.load() + meterBlockShare * rms;

    // A block loud enough to overflow the sum would otherwise hold the meter at
    // infinity; it shows silence instead, and the next block a level again.
    outputLevel.store (std::isfinite (level) ? level : 0.0f);
}

void ZelvaronAudioProcessor::resetProcessingState()
{
    driveEngine.reset();
    toneShaper.reset();
    thrustCompressor.reset();
    spatialWidener.reset();

    for (size_t channel = 0; channel < autoGainStates.size(); ++channel)
    {
        auto& state = autoGainStates[channel];
        state.preLevel = 0.0f;
        state.postLevel = 0.0f;
        state.preDetector.reset();
        state.postDetector.reset();
        highpassFilters[channel].reset();
        lowpassFilters[channel].reset();
    }

    // None before the first prepare.
    for (auto* oversampler : { wetOversampler.get(), dryOversampler.get() })
        if (oversampler != nullptr)
            oversampler->reset();
}

void ZelvaronAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = valueTreeState.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void ZelvaronAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Hosts, preset files and shared projects hand us bytes from anywhere.
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = UntrustedXmlReader::readBinary (data, static_cast<size_t> (sizeInBytes));

    if (xml == nullptr || ! xml->hasTagName (valueTreeState.state.getType()))
        return;

    auto state = juce::ValueTree::fromXml (*xml);
    keepValuesThatAreNoNumbers (state);
    valueTreeState.replaceState (state);
}

void ZelvaronAudioProcessor::keepValuesThatAreNoNumbers (juce::ValueTree& state) const
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    for (auto child : state)
    {
        const auto* current = valueTreeState.getRawParameterValue (child[idProperty].toString());

        if (current == nullptr || ! child.hasProperty (valueProperty))
            continue;

        // The framework would read NaN, an infinity or whatever its lenient reading makes
        // of the text into the parameter; a value left as it is reads back unchanged.
        const auto number = UntrustedXmlReader::readNumber (child[valueProperty].toString());

        if (! number || ! std::isfinite (*number))
            child.setProperty (valueProperty, static_cast<double> (current->load()), nullptr);
        else if (std::abs (*number) > std::numeric_limits<float>::max())
            // Beyond a float's range the framework's conversion is undefined; the range's end clamps the same.
            child.setProperty (valueProperty, std::copysign (static_cast<double> (std::numeric_limits<float>::max()), *number), nullptr);
    }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZelvaronAudioProcessor();
}
