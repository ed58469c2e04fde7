#include "processor/ZelvaronAudioProcessor.h"
#include "tests/TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

juce::AudioProcessor::BusesLayout makeLayout (const Set& input, const Set& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

std::vector<float> realValues (ZelvaronAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        values.push_back (ranged->convertFrom0to1 (ranged->getValue()));
    }
    return values;
}

// Moves every parameter away from its default.
void changeEverything (ZelvaronAudioProcessor& p)
{
    setReal (p.driveParam, 7.5f);
    setReal (p.toneParam, 3.25f);
    setReal (p.thrustParam, 6.4f);
    setReal (p.toneModeParam, 2.0f);
    setReal (p.driveModelParam, 1.0f);
    setReal (p.autoGainParam, 0.0f);
    setReal (p.thrustPreDriveParam, 1.0f);
    setReal (p.bypassParam, 1.0f);
    setReal (p.inputTrimParam, -4.5f);
    setReal (p.outputTrimParam, 2.3f);
    setReal (p.mixParam, 42.0f);
    setReal (p.spatialParam, 8.8f);
    setReal (p.highpassFreqParam, 120.0f);
    setReal (p.lowpassFreqParam, 9000.0f);
}
} // namespace

TEST (ProcessorIdentity, AnswersAsTheProductDoes)
{
    ZelvaronAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Zelvaron");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_TRUE (processor.hasEditor());

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (ProcessorBuses, AcceptsMatchingMonoOrStereoOnly)
{
    ZelvaronAudioProcessor processor;

    struct Case { Set input, output; bool accepted; };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::stereo(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::stereo(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (makeLayout (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
}

TEST (ProcessorState, RoundTripsEveryParameterAndTheTreeProperties)
{
    ZelvaronAudioProcessor source;
    changeEverything (source);
    source.valueTreeState.state.setProperty ("Current_Selected_Preset", "Warm Bass", nullptr);
    source.valueTreeState.state.setProperty ("Preset_Has_Been_Modified", true, nullptr);

    const auto blob = stateOf (source);

    ZelvaronAudioProcessor target;
    target.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    EXPECT_EQ (realValues (target), realValues (source));
    EXPECT_EQ (target.valueTreeState.state.getProperty ("Current_Selected_Preset").toString(), "Warm Bass");
    EXPECT_TRUE (static_cast<bool> (target.valueTreeState.state.getProperty ("Preset_Has_Been_Modified")));

    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Parameters"));
    EXPECT_EQ (xml->getNumChildElements(), 14);
    auto* drive = xml->getChildByAttribute ("id", "drive");
    ASSERT_NE (drive, nullptr);
    EXPECT_FLOAT_EQ (static_cast<float> (drive->getDoubleAttribute ("value")), 7.5f);
}

TEST (ProcessorState, BadBlobsChangeNothing)
{
    ZelvaronAudioProcessor processor;
    changeEverything (processor);
    const auto before = realValues (processor);
    const auto stateBefore = stateOf (processor);

    const auto foreignBlob = foreignState();

    juce::MemoryBlock truncated (stateBefore.getData(), stateBefore.getSize() / 2);
    juce::MemoryBlock garbage;
    for (int i = 0; i < 300; ++i)
        garbage.append (&i, 1);

    const juce::MemoryBlock blobs[] = { foreignBlob, truncated, garbage, juce::MemoryBlock() };

    for (const auto& blob : blobs)
    {
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        EXPECT_EQ (realValues (processor), before);
        EXPECT_EQ (stateOf (processor), stateBefore);
    }

    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (stateOf (processor), stateBefore);
}

TEST (ProcessorState, SlotAHoldsTheInitialStateAndSlotBIsEmpty)
{
    ZelvaronAudioProcessor processor;
    EXPECT_TRUE (processor.abStateAStored);
    EXPECT_TRUE (processor.abStateAActive);
    EXPECT_FALSE (processor.abStateBStored);
    EXPECT_EQ (processor.abStateB.getSize(), 0u);
    ASSERT_GT (processor.abStateA.getSize(), 0u);
    EXPECT_EQ (processor.abStateA, stateOf (processor));

    // Slot A is filled after the preset manager has named the state.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (processor.abStateA.getData(),
                                                             static_cast<int> (processor.abStateA.getSize()));
    ASSERT_NE (xml, nullptr);
    const auto slotA = juce::ValueTree::fromXml (*xml);
    EXPECT_EQ (slotA.getProperty ("Current_Selected_Preset").toString(), "Default");
    ASSERT_TRUE (slotA.hasProperty ("Preset_Has_Been_Modified"));
    EXPECT_FALSE (static_cast<bool> (slotA.getProperty ("Preset_Has_Been_Modified")));
}

TEST (ProcessorProcessing, ABlockBeforePreparationPassesThrough)
{
    // Hosts must prepare first; one that does not gets its audio back untouched.
    ZelvaronAudioProcessor processor;

    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, std::sin (static_cast<float> (i) * 0.1f));
        buffer.setSample (1, i, -0.5f);
    }
    juce::AudioBuffer<float> original (buffer);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (buffer.getSample (channel, i), original.getSample (channel, i));
}
