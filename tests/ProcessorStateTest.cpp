/*
 * Checks how the audio processor describes itself, which bus layouts it takes, how its state is
 * saved and restored, and that audio passes unprepared and stays finite after damaged input. State
 * tests mostly move a processor off its defaults, take its state as a binary blob, edit or damage
 * the text inside, load it back and compare parameter values or whole blobs. The helpers in the
 * unnamed namespace do the unpacking, editing and reloading. Comparing whole blobs also covers the
 * properties on the state tree, which a comparison of parameter values would miss.
 */
#include "processor/ZelvaronAudioProcessor.h"
#include "tests/DamagedInputs.h"
#include "tests/TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

juce::AudioProcessor::BusesLayout makeLayout (const Set& input, const Set& output)
{
    // The layout carries one input bus and one output bus, matching the bus counts the identity
    // test expects.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

// Reads parameters in the processor's own order and in real units, so two results compare element
// by element. The cast result is used unchecked, so every registered parameter must be a
// RangedAudioParameter.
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
    // A new parameter needs a line here, since one left at its default would match in the round
    // trip even if it were never saved. These numbers must also agree with the saved fixture file,
    // which is compared against them below.
    setReal (p.driveParam, 7.5f);
    setReal (p.toneParam, 3.25f);
    setReal (p.thrustParam, 6.4f);
    setReal (p.toneModeParam, 2.0f);
    setReal (p.driveModelParam, 1.0f);
    setReal (p.autoGainParam, 0.0f);
    setReal (p.thrustPreDriveParam, 1.0f);
    // This leaves the processor bypassed, so a test that wants to hear the processing has to
    // switch it off again.
    setReal (p.bypassParam, 1.0f);
    setReal (p.inputTrimParam, -4.5f);
    setReal (p.outputTrimParam, 2.3f);
    setReal (p.mixParam, 42.0f);
    setReal (p.spatialParam, 8.8f);
    setReal (p.highpassFreqParam, 120.0f);
    setReal (p.lowpassFreqParam, 9000.0f);
}

// The id must exist: getParameter returns null for an unknown one, and the result is dereferenced
// at once.
float realValue (ZelvaronAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}

// JUCE's binary form is a four-byte marker, a four-byte length, the XML text and a closing zero.
// Skipping 8 bytes and taking 9 off the size leaves the text alone, so a 500-byte blob gives 491
// bytes of XML. The blob must be a complete one of this form.
juce::String textOf (const juce::MemoryBlock& state)
{
    return juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, static_cast<int> (state.getSize()) - 9);
}

// The state with one parameter's value attribute written as the given text.
juce::MemoryBlock withValueText (const juce::MemoryBlock& state, const juce::String& id, const juce::String& valueText)
{
    auto text = textOf (state);
    // The search depends on the exact attribute order and spacing of the saved XML, id first and
    // value second. A change in how the state is written would make it miss, and jassert reports
    // that in debug builds only.
    const auto start = text.indexOf ("<PARAM id=\"" + id + "\" value=\"");
    jassert (start >= 0);
    // The 7 is the length of value=" so valueStart lands on the first character of the number. For
    // value="7.5" the section replaced is the three characters up to the closing quote, and both
    // quotes stay.
    const auto valueStart = text.indexOf (start, "value=\"") + 7;
    const auto valueEnd = text.indexOf (valueStart, "\"");
    text = text.replaceSection (valueStart, valueEnd - valueStart, valueText);
    return DamagedInputs::asState (DamagedInputs::text (text));
}

// This searches the whole text, names included, so a preset name or parameter id containing "inf"
// or "nan" would also make it return false.
bool holdsNoNonFiniteText (const juce::MemoryBlock& state)
{
    const auto text = textOf (state).toLowerCase();
    return ! text.contains ("nan") && ! text.contains ("inf");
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

    // The counts are asserted first because the lines below dereference bus 0 in each direction.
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
    // Mono and stereo pass only when both sides match. The refused rows cover mixed widths, a
    // matching pair that is too wide, and a disabled input.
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

// Loading goes into a second, fresh processor, so values left over in the source cannot make the
// comparison succeed.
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
    // One child element per parameter; the two preset properties are attributes of the root and do
    // not add to the count.
    EXPECT_EQ (xml->getNumChildElements(), 14);
    auto* drive = xml->getChildByAttribute ("id", "drive");
    ASSERT_NE (drive, nullptr);
    // The saved value is in real units, 7.5, and not the normalized 0 to 1 value that hosts see.
    EXPECT_FLOAT_EQ (static_cast<float> (drive->getDoubleAttribute ("value")), 7.5f);
}

TEST (ProcessorState, BadBlobsChangeNothing)
{
    ZelvaronAudioProcessor processor;
    changeEverything (processor);
    const auto before = realValues (processor);
    const auto stateBefore = stateOf (processor);

    const auto foreignBlob = foreignState();

    // Half the blob still has its intact header, but the XML text breaks off partway, so the
    // failure comes from parsing rather than from the marker.
    juce::MemoryBlock truncated (stateBefore.getData(), stateBefore.getSize() / 2);
    juce::MemoryBlock garbage;
    // One byte of the counter is appended per pass. On a little-endian machine that gives 0 to 255
    // and then 0 to 43.
    for (int i = 0; i < 300; ++i)
        garbage.append (&i, 1);

    const juce::MemoryBlock blobs[] = { foreignBlob, truncated, garbage, juce::MemoryBlock() };

    for (const auto& blob : blobs)
    {
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        EXPECT_EQ (realValues (processor), before);
        // Nothing is reset between blobs, so a change made by one would also show up in the passes
        // after it.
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
    // A freshly built processor and its slot A must serialize to identical bytes, so nothing may
    // alter the state after the slot is filled.
    EXPECT_EQ (processor.abStateA, stateOf (processor));

    // Slot A is filled after the preset manager has named the state.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (processor.abStateA.getData(),
                                                             static_cast<int> (processor.abStateA.getSize()));
    ASSERT_NE (xml, nullptr);
    const auto slotA = juce::ValueTree::fromXml (*xml);
    EXPECT_EQ (slotA.getProperty ("Current_Selected_Preset").toString(), "Default");
    // Presence is asserted separately because a missing property converts to false and would
    // satisfy the next check.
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
        // The channels get different signals, so swapped or copied channels would show up as well
        // as changed gain.
        buffer.setSample (0, i, std::sin (static_cast<float> (i) * 0.1f));
        buffer.setSample (1, i, -0.5f);
    }
    // processBlock works in place, so the copy has to be taken before the call.
    juce::AudioBuffer<float> original (buffer);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (buffer.getSample (channel, i), original.getSample (channel, i));
}

TEST (DamagedStates, AreRefusedWholeOrLoseOnlyTheirUnreadableValue)
{
    ZelvaronAudioProcessor processor;
    changeEverything (processor);
    const auto before = stateOf (processor);

    ZelvaronAudioProcessor other;
    setReal (other.driveParam, 2.5f);
    // A valid state that differs from the changed one, used to show that loading still works after
    // each damaged input.
    const auto valid = stateOf (other);

    for (const auto& input : DamagedInputs::states())
    {
        // An empty keptParameter marks an input that must be refused whole. Otherwise one
        // parameter keeps its value while another still loads, and the value to keep has to be
        // read before the restore. The 0.0f is never compared.
        const auto keptValue = input.keptParameter.isEmpty() ? 0.0f : realValue (processor, input.keptParameter);
        restore (processor, input.bytes);

        if (input.keptParameter.isEmpty())
        {
            EXPECT_EQ (stateOf (processor), before) << input.name;
        }
        else
        {
            EXPECT_EQ (realValue (processor, input.keptParameter), keptValue) << input.name;
            EXPECT_NEAR (realValue (processor, input.loadedParameter), input.loadedValue, 1.0e-4f) << input.name;
            EXPECT_TRUE (holdsNoNonFiniteText (stateOf (processor))) << input.name;
        }

        // The next valid state still loads.
        restore (processor, valid);
        EXPECT_EQ (realValues (processor), realValues (other)) << input.name;
        // Puts the changed state back so that each input starts from the same point, as the
        // comparison with before requires.
        restore (processor, before);
    }
}

TEST (DamagedStates, AValueThatIsNoFiniteNumberKeepsTheParameterAsItWas)
{
    ZelvaronAudioProcessor processor;
    changeEverything (processor);
    const auto before = stateOf (processor);

    // Float, int and bool parameters alike.
    for (auto* parameter : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();

        // Covers spelled-out non-finite values, plain words, an empty value, and an exponent far
        // beyond the range of a double.
        for (const auto* text : { "nan", "-nan", "inf", "-inf", "abc", "", "1e99999999999" })
        {
            restore (processor, withValueText (before, id, text));
            // The processor already holds this state at non-default values, so a fallback to the
            // default would be noticed.
            EXPECT_EQ (stateOf (processor), before) << id << " = \"" << text << "\"";
        }
    }

    // Every value at once, then audio: nothing that is not finite reaches the output.
    auto allNaN = textOf (before);
    // Each pass edits the text left by the previous one, so after the loop every parameter's value
    // reads nan.
    for (auto* parameter : processor.getParameters())
        allNaN = textOf (withValueText (DamagedInputs::asState (DamagedInputs::text (allNaN)),
                                        dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID(), "nan"));

    restore (processor, DamagedInputs::asState (DamagedInputs::text (allNaN)));
    EXPECT_EQ (stateOf (processor), before);
    EXPECT_TRUE (holdsNoNonFiniteText (stateOf (processor)));

    // The changed state has bypass on, so it is turned off here to send the audio through the
    // processing.
    setReal (processor.bypassParam, 0.0f);
    processor.prepareToPlay (44100.0, 256);
    juce::MidiBuffer midi;

    // Fifty blocks of 256 samples are about 0.29 seconds at 44100 Hz, which gives a bad value held
    // in internal state time to surface.
    for (int block = 0; block < 50; ++block)
    {
        auto buffer = toneBlock (2, 256, block);
        processor.processBlock (buffer, midi);
        ASSERT_TRUE (allFinite (buffer)) << "block " << block;
    }
}

TEST (DamagedStates, OutOfRangeNumbersStillClamp)
{
    ZelvaronAudioProcessor processor;
    const auto state = stateOf (processor);

    restore (processor, withValueText (state, "drive", "1e30"));
    EXPECT_EQ (processor.driveParam->get(), 20.0f);
    // -1e300 is finite as a double but overflows a float to minus infinity. Clamping to 0
    // therefore needs the finite check to happen before narrowing to float.
    restore (processor, withValueText (state, "drive", "-1e300"));
    EXPECT_EQ (processor.driveParam->get(), 0.0f);
    // Spaces around a number do not make it unreadable.
    restore (processor, withValueText (state, "mix", " 55.5 "));
    EXPECT_FLOAT_EQ (processor.mixParam->get(), 55.5f);
}

TEST (DamagedStates, ARepeatedAttributeCountsWithItsFirstValueAndIsSavedSo)
{
    ZelvaronAudioProcessor processor;
    auto text = textOf (stateOf (processor));
    const auto thrust = text.indexOf ("<PARAM id=\"thrust\"");
    const auto end = text.indexOf (thrust, "/>");
    // The replaced section stops just before the closing "/>", so the element stays well formed
    // apart from the second value attribute.
    text = text.replaceSection (thrust, end - thrust, "<PARAM id=\"thrust\" value=\"6.4\" value=\"2\"");

    restore (processor, DamagedInputs::asState (DamagedInputs::text (text)));
    EXPECT_FLOAT_EQ (processor.thrustParam->get(), 6.4f);

    const auto saved = stateOf (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (xml, nullptr);
    auto* element = xml->getChildByAttribute ("id", "thrust");
    ASSERT_NE (element, nullptr);
    // The two attributes are id and value: the duplicate is not carried into the next save.
    EXPECT_EQ (element->getNumAttributes(), 2);
    EXPECT_FLOAT_EQ ((float) element->getDoubleAttribute ("value"), 6.4f);
}

TEST (DamagedStates, AStateSavedByTheReleasedPluginLoadsExactlyAsBefore)
{
    // Saved through the VST3 bundle of version 1.0.5 with every parameter changed.
    juce::MemoryBlock saved;
    // Loading is asserted because an unreadable fixture would leave an empty block and make the
    // later comparisons meaningless.
    ASSERT_TRUE (juce::File (ZELVARON_TEST_FIXTURES_DIR).getChildFile ("saved-state.state").loadFileAsData (saved));

    ZelvaronAudioProcessor processor;
    restore (processor, saved);

    ZelvaronAudioProcessor expected;
    changeEverything (expected);
    EXPECT_EQ (realValues (processor), realValues (expected));
    // Saving again must reproduce the file byte for byte, so attribute order, number formatting
    // and tree properties all have to stay as they are.
    EXPECT_EQ (stateOf (processor), saved);

    // A preset name that needs every kind of escape comes back as it went.
    const juce::String name = juce::CharPointer_UTF8 ("Caf\xC3\xA9 \xE2\x84\x96 5 \"x\" & <y>\t'z'");
    // The name mixes non-ASCII characters, both kinds of quote, an ampersand, angle brackets and a
    // tab. It must survive being written as an XML attribute and read back.
    processor.valueTreeState.state.setProperty ("Current_Selected_Preset", name, nullptr);
    const auto named = stateOf (processor);
    ZelvaronAudioProcessor target;
    restore (target, named);
    EXPECT_EQ (target.valueTreeState.state.getProperty ("Current_Selected_Preset").toString(), name);
    // Comparing the blobs shows that a second save escapes the name in the same way as the first.
    EXPECT_EQ (stateOf (target), named);
}
