#pragma once

// The plug-in's editor on a real processor, put on the test display and driven through
// its window's peer. Settings and presets live in the test's private home.

#include "editor/EditorSettings.h"
#include "editor/ZelvaronAudioProcessorEditor.h"
#include "presets/ProcessorPresetManager.h"
#include "processor/ZelvaronAudioProcessor.h"
#include "tests/TestHelpers.h"
#include "tests/WindowDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

class EditorOnDesktop : public ::testing::Test
{
protected:
    static constexpr int tickMs = 34; // one tick of the editor's 30 Hz refresh

    static juce::File settingsFile() { return EditorSettings::getOptions().getDefaultFile(); }

    static juce::File presetFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("KM Presets").getChildFile ("Zelvaron");
    }

    void SetUp() override
    {
        // Everything the editor and the presets write must stay inside the test's home.
        const juce::File home (juce::String (std::getenv ("HOME")));
        ASSERT_TRUE (settingsFile().isAChildOf (home)) << settingsFile().getFullPathName();
        ASSERT_TRUE (presetFolder().isAChildOf (home)) << presetFolder().getFullPathName();
        settingsFile().getParentDirectory().deleteRecursively();
        presetFolder().deleteRecursively();

        desktopComponentsBefore = juce::Desktop::getInstance().getNumComponents();
        processor = std::make_unique<ZelvaronAudioProcessor>();
        processor->prepareToPlay (44100.0, 512);
    }

    void TearDown() override
    {
        close();
        processor.reset();
        WindowDriver::pump (20);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponentsBefore)
            << "a window was left on the desktop";
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        settingsFile().getParentDirectory().deleteRecursively();
        presetFolder().deleteRecursively();
    }

    ZelvaronAudioProcessorEditor& open()
    {
        editor.reset (static_cast<ZelvaronAudioProcessorEditor*> (processor->createEditor()));
        editor->setTopLeftPosition (20, 20);
        editor->setVisible (true);
        editor->addToDesktop (0);
        editor->toFront (true);
        WindowDriver::pump (2 * tickMs);
        moveToBareSpot();
        return *editor;
    }

    /** What a host does when it closes the window. */
    void close()
    {
        if (editor != nullptr)
            processor->editorBeingDeleted (editor.get());

        editor.reset();
    }

    /** A point of the editor, given in design pixels, that no control with hover help covers. */
    void moveToBareSpot()
    {
        const float s = (float) editor->getWidth() / 3818.0f;
        WindowDriver::moveMouse (*editor, juce::Point<float> (20.0f * s, 1760.0f * s).roundToInt());
    }

    void clickAndPump (juce::Component& control)
    {
        WindowDriver::click (control);
        WindowDriver::pump (10);
    }

    /** Pumps the message loop until the condition holds, for at most the given time (a slow,
        instrumented build may take more than one tick of the refresh). */
    static bool pumpUntil (const std::function<bool()>& condition, int limitMs = 1000)
    {
        return WindowDriver::waitUntil (condition, limitMs);
    }

    juce::String statusText() const { return editor->statusLabel.getText(); }

    juce::String presetName() const
    {
        return processor->valueTreeState.state.getProperty ("Current_Selected_Preset").toString();
    }

    juce::String barText() const { return editor->presetSelector->selector.displayText; }

    static float normalisedValue (juce::AudioProcessorParameter* parameter) { return parameter->getValue(); }

    static float realValue (const juce::RangedAudioParameter* parameter)
    {
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    std::unique_ptr<ZelvaronAudioProcessor> processor;
    std::unique_ptr<ZelvaronAudioProcessorEditor> editor;
    int desktopComponentsBefore = 0;
};

/** Counts every value a parameter is given, repeated values included. */
class WriteCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit WriteCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~WriteCounter() override { parameter.removeListener (this); }

    int writes = 0;
    float lastValue = -1.0f;

private:
    void parameterValueChanged (int, float value) override
    {
        ++writes;
        lastValue = value;
    }

    void parameterGestureChanged (int, bool) override { ++gestures; }

    juce::AudioProcessorParameter& parameter;

public:
    int gestures = 0;
};
