/*
 * Compares the parameters that a newly built processor publishes with a table written out by hand.
 * The table is matched by position, so it fixes the order that the host sees as well as
 * identifiers, names, ranges and defaults. Further tests check that the processor's typed pointers
 * lead to the same objects as a lookup by identifier, and that conversion to and from the host's 0
 * to 1 scale applies the skew and the step size. A deliberate change to a parameter has to be made
 * in the table too.
 */
#include "processor/ZelvaronAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Decides which JUCE parameter class a row must have, and with it which columns are checked.
enum class Kind { floating, integer, boolean };

// Numbers are kept as float for all kinds. Integer rows are cast before the comparison and boolean
// rows use only the default, where a value above 0.5 means on.
struct Expected
{
    const char* id;
    const char* name;
    Kind kind;
    float start, end, interval, skew, defaultValue;
};

// The host-visible parameter table, in host order.
const Expected expectedParameters[] = {
    { "drive", "Drive", Kind::floating, 0.0f, 20.0f, 0.001f, 1.0f, 1.0f },
    { "tone", "Tone", Kind::floating, 0.0f, 10.0f, 0.001f, 1.0f, 0.0f },
    { "thrust", "Thrust", Kind::floating, 0.0f, 10.0f, 0.01f, 1.0f, 1.2f },
    { "toneMode", "Tone Mode", Kind::integer, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f },
    { "driveModel", "Drive Model", Kind::integer, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f },
    { "autoGain", "Auto Gain", Kind::boolean, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f },
    { "thrustPreDrive", "Thrust Pre Drive", Kind::boolean, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "bypass", "Bypass", Kind::boolean, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
    { "inputTrim", "Input Trim", Kind::floating, -10.0f, 10.0f, 0.1f, 1.0f, 0.0f },
    { "outputTrim", "Output Trim", Kind::floating, -10.0f, 10.0f, 0.1f, 1.0f, 0.0f },
    { "mix", "Mix", Kind::floating, 0.0f, 100.0f, 0.1f, 1.0f, 100.0f },
    { "spatial", "Spatial", Kind::floating, 0.0f, 10.0f, 0.1f, 1.0f, 1.2f },
    { "highpassFreq", "Highpass", Kind::floating, 20.0f, 500.0f, 1.0f, 0.3f, 20.0f },
    { "lowpassFreq", "Lowpass", Kind::floating, 8000.0f, 20000.0f, 1.0f, 0.5f, 20000.0f },
};

// GoogleTest builds a new fixture for each test, so values set in one test never reach another.
class ParameterLayoutTest : public ::testing::Test
{
protected:
    ZelvaronAudioProcessor processor;
};
} // namespace

TEST_F (ParameterLayoutTest, PublishesTheFourteenParametersInOrder)
{
    const auto& parameters = processor.getParameters();
    // This has to stop the test on a mismatch, because the loop indexes the table with the
    // processor's own parameter count.
    ASSERT_EQ (parameters.size(), static_cast<int> (std::size (expectedParameters)));

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& expected = expectedParameters[index];
        SCOPED_TRACE (expected.id);

        // The processor hands out base-class pointers. The identifier and version hint exist only
        // from this class on, so a failed cast ends the test before they are read.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[index]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), expected.id);
        EXPECT_EQ (withId->getVersionHint(), 0);
        EXPECT_EQ (withId->getName (100), expected.name);
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_TRUE (withId->getLabel().isEmpty());

        switch (expected.kind)
        {
            case Kind::floating:
            {
                auto* p = dynamic_cast<juce::AudioParameterFloat*> (withId);
                ASSERT_NE (p, nullptr);
                EXPECT_FLOAT_EQ (p->range.start, expected.start);
                EXPECT_FLOAT_EQ (p->range.end, expected.end);
                EXPECT_FLOAT_EQ (p->range.interval, expected.interval);
                EXPECT_FLOAT_EQ (p->range.skew, expected.skew);
                EXPECT_FALSE (p->range.symmetricSkew);
                EXPECT_FLOAT_EQ (p->get(), expected.defaultValue);
                // The call goes through the base class because AudioParameterFloat declares its
                // override private. The result is on the 0 to 1 scale and is converted back: a
                // default of 1.2 in a range of 0 to 10 is stored as 0.12.
                EXPECT_FLOAT_EQ (p->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue()),
                                 expected.defaultValue);
                break;
            }
            case Kind::integer:
            {
                auto* p = dynamic_cast<juce::AudioParameterInt*> (withId);
                ASSERT_NE (p, nullptr);
                EXPECT_EQ (p->getRange().getStart(), static_cast<int> (expected.start));
                EXPECT_EQ (p->getRange().getEnd(), static_cast<int> (expected.end));
                EXPECT_EQ (p->get(), static_cast<int> (expected.defaultValue));
                break;
            }
            case Kind::boolean:
            {
                auto* p = dynamic_cast<juce::AudioParameterBool*> (withId);
                ASSERT_NE (p, nullptr);
                EXPECT_EQ (p->get(), expected.defaultValue > 0.5f);
                break;
            }
        }
    }
}

TEST_F (ParameterLayoutTest, TypedPointersMatchTheirIdentifiers)
{
    // Comparing addresses catches a member that was bound to the wrong identifier, even where two
    // parameters share the same range and default.
    const std::pair<juce::RangedAudioParameter*, const char*> pointers[] = {
        { processor.driveParam, "drive" },           { processor.toneParam, "tone" },
        { processor.thrustParam, "thrust" },         { processor.toneModeParam, "toneMode" },
        { processor.driveModelParam, "driveModel" }, { processor.autoGainParam, "autoGain" },
        { processor.thrustPreDriveParam, "thrustPreDrive" }, { processor.bypassParam, "bypass" },
        { processor.inputTrimParam, "inputTrim" },   { processor.outputTrimParam, "outputTrim" },
        { processor.mixParam, "mix" },               { processor.spatialParam, "spatial" },
        { processor.highpassFreqParam, "highpassFreq" }, { processor.lowpassFreqParam, "lowpassFreq" },
    };

    for (const auto& [pointer, id] : pointers)
    {
        ASSERT_NE (pointer, nullptr) << id;
        EXPECT_EQ (pointer, processor.valueTreeState.getParameter (id)) << id;
    }
}

TEST_F (ParameterLayoutTest, SkewGivesTheLowFrequenciesMostOfTheRange)
{
    // position = ((v - start) / (end - start)) ^ skew
    EXPECT_NEAR (processor.highpassFreqParam->convertTo0to1 (260.0f), std::pow (0.5f, 0.3f), 1.0e-6f);
    // 14000 is the middle of 8000 to 20000, so the expected position is the square root of 0.5,
    // about 0.707.
    EXPECT_NEAR (processor.lowpassFreqParam->convertTo0to1 (14000.0f), std::pow (0.5f, 0.5f), 1.0e-6f);
    // The inverse direction: 0.5 ^ (1 / 0.3) is about 0.099, giving roughly 67.6. The converted
    // value is snapped to whole steps, here 68, which is why the tolerance is half a step.
    EXPECT_NEAR (processor.highpassFreqParam->convertFrom0to1 (0.5f), 20.0f + 480.0f * std::pow (0.5f, 1.0f / 0.3f), 0.5f);
}

// Each value travels as a host would send it, scaled to 0 to 1 and back. With a step of 0.001,
// 3.14159 comes back as 3.142, and 1.6 on an integer parameter becomes 2.
TEST_F (ParameterLayoutTest, HostValuesSnapToTheInterval)
{
    struct Case { juce::RangedAudioParameter* parameter; float requested; float snapped; };
    const Case cases[] = {
        { processor.driveParam, 3.14159f, 3.142f },
        { processor.thrustParam, 4.567f, 4.57f },
        { processor.inputTrimParam, -3.33f, -3.3f },
        { processor.mixParam, 55.55f, 55.6f },
        { processor.highpassFreqParam, 123.4f, 123.0f },
        { processor.lowpassFreqParam, 12345.6f, 12346.0f },
        { processor.driveModelParam, 1.6f, 2.0f },
        { processor.toneModeParam, 0.4f, 0.0f },
    };

    for (const auto& c : cases)
    {
        c.parameter->setValueNotifyingHost (c.parameter->convertTo0to1 (c.requested));
        EXPECT_NEAR (c.parameter->convertFrom0to1 (c.parameter->getValue()), c.snapped, 1.0e-3f)
            << c.parameter->getParameterID();
    }

    // The switch point belongs to the upper half: 0.49 is off and exactly 0.5 is on.
    processor.bypassParam->setValueNotifyingHost (0.49f);
    EXPECT_FALSE (processor.bypassParam->get());
    processor.bypassParam->setValueNotifyingHost (0.5f);
    EXPECT_TRUE (processor.bypassParam->get());
}
