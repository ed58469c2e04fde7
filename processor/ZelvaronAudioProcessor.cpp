#include "processor/ZelvaronAudioProcessor.h"

#include "processor/ParameterLayout.h"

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
    return new juce::GenericAudioProcessorEditor (*this);
}

bool ZelvaronAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

void ZelvaronAudioProcessor::prepareToPlay (double, int)
{
    outputLevel.store (0.0f);
}

void ZelvaronAudioProcessor::releaseResources() {}

void ZelvaronAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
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
