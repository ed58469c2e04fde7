// The editor's parameter controls used as a user uses them: knobs turned, buttons clicked
// and hovered through the window's peer, checked on the processor's parameters.

#include "editor/EditorLayout.h"
#include "tests/EditorTestWindow.h"

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

using namespace WindowDriver;

namespace
{
using Editor = ZelvaronAudioProcessorEditor;

/** Processes blocks until the engine has finished any model switch (bounded). */
void finishModelSwitch (ZelvaronAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // The switch advances only as blocks are processed, and it is over when both the stage is 0
    // and the crossfade has ended. The bound of 64 blocks, 32768 samples, keeps a stuck switch
    // from hanging the test; a caller that depends on the end should check it.
    for (int block = 0; block < 64 && (processor.driveEngine.switchStage.load() != 0
                                       || processor.driveEngine.crossfadeActive.load()); ++block)
    {
        // processBlock writes its output into the same buffer, so it is silenced again before each
        // pass.
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
}
} // namespace

TEST_F (EditorOnDesktop, KnobsWriteTheirValueSnappedToTheParametersStepAndFollowItBack)
{
    auto& window = open();

    struct Case
    {
        const char* name;
        juce::Slider* knob;
        juce::RangedAudioParameter* parameter;
        double turnedTo, stored;
    };

    // Each value is picked to fall between two steps where the step allows it. -4.56 is stored as
    // -4.6 and 7.3456 as 7.346, while Thrust keeps 1.23 because its step is finer than that of the
    // trims.
    const Case cases[] {
        { "input", window.inputKnob.get(), processor->inputTrimParam, 1.23, 1.2 },
        { "output", window.outputKnob.get(), processor->outputTrimParam, -4.56, -4.6 },
        { "spatial", window.spatialKnob.get(), processor->spatialParam, 1.23, 1.2 },
        { "thrust", window.thrustKnob.get(), processor->thrustParam, 1.23, 1.23 },
        { "drive", window.driveKnob.get(), processor->driveParam, 7.3456, 7.346 },
        { "tone", window.toneKnob.get(), processor->toneParam, 3.2104, 3.21 },
        { "mix", &window.mixKnob, processor->mixParam, 72.34, 72.3 },
        { "hpf", &window.hpfKnob, processor->highpassFreqParam, 350.4, 350.0 },
        { "lpf", &window.lpfKnob, processor->lowpassFreqParam, 12500.6, 12501.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_NE (c.knob, nullptr);
        WriteCounter counter (*c.parameter);

        // The synchronous notification reaches the parameter before setValue returns, so the
        // checks below need no message loop in between.
        c.knob->setValue (c.turnedTo, juce::sendNotificationSync);

        EXPECT_EQ (counter.writes, 1);
        EXPECT_EQ (counter.gestures, 0) << "no change gestures, also while turning";
        EXPECT_NEAR (realValue (c.parameter), c.stored, 1.0e-4);

        // The knob itself may hold the unrounded value until the editor's refresh runs, and that
        // takes the message loop, hence the wait.
        EXPECT_TRUE (pumpUntil ([&] { return std::abs (c.knob->getValue() - c.stored) < 1.0e-4; }))
            << "the refresh moves the knob to the stored value, not " << c.knob->getValue();
    }
}

TEST_F (EditorOnDesktop, DriveSetAboveTheKnobsEndShowsTheEndAndTurningWritesAtMostTen)
{
    auto& window = open();
    auto& knob = *window.driveKnob;

    // The parameter's range goes past the knob's, whose end is 10, so the two can disagree without
    // either being changed.
    setReal (processor->driveParam, 15.0f);
    EXPECT_TRUE (pumpUntil ([&] { return knob.getValue() == 10.0; }));
    EXPECT_FLOAT_EQ (realValue (processor->driveParam), 15.0f) << "showing it writes nothing";

    // Real drags: down from the end, then up past it.
    const auto centre = knob.getLocalBounds().getCentre();
    drag (knob, centre, centre.translated (0, 200));
    // 200 pixels down lowers the knob from 10 to about 8, that is 0.01 per pixel. The start is the
    // knob's 10, not the parameter's 15. The tolerance of 0.05 allows for about five pixels.
    EXPECT_NEAR (realValue (processor->driveParam), 8.0f, 0.05f);

    // At the same rate 400 pixels would lead from 8 to 12, so the drag runs well past the end and
    // shows that the knob stops at 10.
    drag (knob, centre, centre.translated (0, -400));
    EXPECT_FLOAT_EQ (realValue (processor->driveParam), 10.0f);
    pump (200); // the value bubble leaves
}

TEST_F (EditorOnDesktop, ValuePopupsShowOneDecimalAndDecibelsOnTheTrims)
{
    auto& window = open();

    // The callbacks are copied from the knobs and called directly, so the values need not be set
    // on the knobs. 7.26 rounds up to 7.3 and 3.04 down to 3.0; zero keeps its decimal.
    const std::tuple<const char*, std::function<juce::String (double)>, double, const char*> cases[] {
        { "drive", window.driveKnob->textFromValue, 0.0, "0.0" },
        { "drive", window.driveKnob->textFromValue, 7.26, "7.3" },
        { "tone", window.toneKnob->textFromValue, 10.0, "10.0" },
        { "input", window.inputKnob->textFromValue, 0.0, "0.0 dB" },
        { "output", window.outputKnob->textFromValue, -10.0, "-10.0 dB" },
        { "spatial", window.spatialKnob->textFromValue, 1.2, "1.2" },
        { "thrust", window.thrustKnob->textFromValue, 3.04, "3.0" },
    };

    for (const auto& [name, text, value, expected] : cases)
    {
        SCOPED_TRACE (name);
        // An unset callback would throw when called, so the test stops here first.
        ASSERT_TRUE (text != nullptr);
        EXPECT_EQ (text (value), juce::String (expected));
    }

    EXPECT_EQ (window.inputKnob->getTextFromValue (-3.5), "-3.5 dB") << "the knob's own text takes the callback";
}

TEST_F (EditorOnDesktop, ModelAndToneButtonsWriteTheirIndexAndOnlyModelsAskTheEngine)
{
    auto& window = open();

    // The normalised value is the index over 2, as each group has three choices: index 1 is 0.5
    // and index 2 is 1.0.
    struct Case
    {
        const char* name;
        juce::Button* button;
        juce::AudioParameterInt* parameter;
        float normalised;
        std::array<juce::Button*, 3> group;
        int index;
        bool asksEngine;
    };

    const std::array<juce::Button*, 3> models { window.modelAButton.get(), window.modelBButton.get(), window.modelCButton.get() };
    const std::array<juce::Button*, 3> tones { window.pultecButton.get(), window.presenceButton.get(), window.lofiWarmButton.get() };

    // B follows C and A follows B, so each of those clicks asks for a model other than the current
    // one. That matters because a click on the lit model starts no switch and would leave the
    // stage at 0.
    const Case cases[] {
        { "model C", models[2], processor->driveModelParam, 1.0f, models, 2, true },
        { "model B", models[1], processor->driveModelParam, 0.5f, models, 1, true },
        { "model A", models[0], processor->driveModelParam, 0.0f, models, 0, true },
        { "Lofi Warm", tones[2], processor->toneModeParam, 1.0f, tones, 2, false },
        { "Presence", tones[1], processor->toneModeParam, 0.5f, tones, 1, false },
        { "Pultec", tones[0], processor->toneModeParam, 0.0f, tones, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A switch left over from the previous case would keep the stage above 0 and upset the
        // checks of this one, most of all the tone cases, which expect 0.
        finishModelSwitch (*processor);
        const int modelBefore = processor->driveEngine.modelIndex.load();
        WriteCounter counter (*c.parameter);

        clickAndPump (*c.button);

        EXPECT_EQ (counter.writes, 1);
        EXPECT_FLOAT_EQ (normalisedValue (c.parameter), c.normalised);

        // Checks all three buttons, so that a group with two lit, or none, fails as well.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (c.group[(size_t) i]->getToggleState(), i == c.index) << "button " << i;

        if (c.asksEngine)
        {
            // No block has been processed since the click, so the index can only come from the
            // button's own request, and the stage still stands at its starting value of 8.
            EXPECT_EQ (processor->driveEngine.modelIndex.load(), c.index) << "asked at once, before any block";
            EXPECT_EQ (processor->driveEngine.switchStage.load(), 8);
        }
        else
        {
            // The tone buttons change their parameter alone: the engine keeps the model it had
            // before the click, and no switch is under way.
            EXPECT_EQ (processor->driveEngine.modelIndex.load(), modelBefore);
            EXPECT_EQ (processor->driveEngine.switchStage.load(), 0);
        }
    }
}

TEST_F (EditorOnDesktop, ModelBClickedTwiceStaysOnWritesTwiceAndSwitchesOnce)
{
    auto& window = open();
    auto& modelB = *window.modelBButton;
    // Kept for the whole test, so its count covers both clicks.
    WriteCounter counter (*processor->driveModelParam);

    clickAndPump (modelB);
    EXPECT_EQ (processor->driveEngine.switchStage.load(), 8);
    finishModelSwitch (*processor);
    // Were the first switch still running, the check for 0 after the second click would say
    // nothing about that click, so the test stops here.
    ASSERT_EQ (processor->driveEngine.switchStage.load(), 0);

    clickAndPump (modelB);

    EXPECT_TRUE (modelB.getToggleState()) << "a click on the lit button leaves it lit";
    EXPECT_FALSE (window.modelAButton->getToggleState());
    // The second click writes 0.5 again although the parameter already holds it; only the engine
    // recognises that nothing changes.
    EXPECT_EQ (counter.writes, 2);
    EXPECT_FLOAT_EQ (counter.lastValue, 0.5f);
    EXPECT_EQ (processor->driveEngine.switchStage.load(), 0) << "no second switch";
    EXPECT_FALSE (processor->driveEngine.crossfadeActive.load());
    EXPECT_EQ (processor->driveEngine.modelIndex.load(), 1);
}

TEST_F (EditorOnDesktop, PrePostAndAutoGainClicksToggleTheirParameters)
{
    auto& window = open();

    const std::tuple<const char*, juce::Button*, juce::AudioParameterBool*> cases[] {
        { "pre/post", window.prePostButton.get(), processor->thrustPreDriveParam },
        { "AG", &window.autoGainButton, processor->autoGainParam },
    };

    for (const auto& [name, button, parameter] : cases)
    {
        // The starting state is read rather than assumed, so the test holds for either default.
        // Two clicks must lead back to it.
        SCOPED_TRACE (name);
        const bool before = parameter->get();
        EXPECT_EQ (button->getToggleState(), before);

        clickAndPump (*button);
        EXPECT_EQ (parameter->get(), ! before);
        // A switch that was on goes to 0 and one that was off goes to 1.
        EXPECT_FLOAT_EQ (normalisedValue (parameter), before ? 0.0f : 1.0f);
        EXPECT_EQ (button->getToggleState(), ! before);

        clickAndPump (*button);
        EXPECT_EQ (parameter->get(), before);
        EXPECT_EQ (button->getToggleState(), before);
    }
}

TEST_F (EditorOnDesktop, DraggingAVectorKnobSetsItsFlagForTheDragOnly)
{
    auto& window = open();

    const std::tuple<const char*, CustomRotaryKnob*, bool*, juce::RangedAudioParameter*> cases[] {
        { "mix", &window.mixKnob, &window.mixDragging, processor->mixParam },
        { "hpf", &window.hpfKnob, &window.hpfDragging, processor->highpassFreqParam },
        { "lpf", &window.lpfKnob, &window.lpfDragging, processor->lowpassFreqParam },
    };

    for (const auto& [name, knob, dragging, parameter] : cases)
    {
        SCOPED_TRACE (name);
        // The knob's middle, under its caption.
        const auto grip = knob->getLocalBounds().getCentre();
        const float before = realValue (parameter);
        WriteCounter counter (*parameter);

        // The pointer arrives without a button first, so the press that follows is a new one on
        // this knob.
        moveMouse (*knob, grip);
        mouseEvent (*knob, grip, juce::ModifierKeys::leftButtonModifier);
        EXPECT_TRUE (*dragging);
        // Towards the other end of the range, wherever the knob stands.
        const auto to = grip.translated (0, knob->getValue() > knob->getMinimum() ? 150 : -150);
        // A knob above its minimum is dragged 150 pixels down and one at its minimum 150 up, so
        // the value has room to change whatever the default is.
        mouseEvent (*knob, to, juce::ModifierKeys::leftButtonModifier);
        EXPECT_TRUE (*dragging);
        // The number of writes depends on how the drag is split into events, so only a lower bound
        // is fixed.
        EXPECT_GE (counter.writes, 1);
        EXPECT_NE (realValue (parameter), before);
        // An event without the button flag at the same spot is the release; the flag must drop at
        // once, with no further movement.
        mouseEvent (*knob, to, {});
        EXPECT_FALSE (*dragging);
        EXPECT_EQ (counter.gestures, 0);
        // Takes the pointer away so that no hover carries over to the next knob, whose rectangle
        // may overlap this one.
        moveToBareSpot();
    }
}

TEST_F (EditorOnDesktop, HoverShowsEachControlsHelpAndLeavingShowsTheInfoLine)
{
    auto& window = open();
    // Taken from the window itself, so the test does not depend on the wording of the line.
    const auto infoLine = window.buildInfoLine();

    const std::pair<juce::Component*, const char*> cases[] {
        { window.driveKnob.get(), "DRIVE: Controls saturation intensity" },
        { window.toneKnob.get(), "TONE: Adjusts tonal balance" },
        { window.inputKnob.get(), "INPUT: Adjusts input level" },
        { window.outputKnob.get(), "OUTPUT: Adjusts output level" },
        { window.spatialKnob.get(), "SPATIAL: Enhances stereo width" },
        { window.thrustKnob.get(), "THRUST: Low End SSL Style Glue compression" },
        { window.modelAButton.get(), "MODEL A: Op Amp Saturation, tuned for the low end" },
        { window.modelBButton.get(), "MODEL B: Tube 3rd Harmonic Saturation tuned for the full spectrum" },
        { window.modelCButton.get(), "MODEL C: Marinair Transformer Saturation for an excited high end" },
        { window.pultecButton.get(), "PULTEC: Vintage EQ character" },
        { window.presenceButton.get(), "PRESENCE: Mid/high clarity" },
        { window.lofiWarmButton.get(), "LOFI WARM: Vintage tape saturation" },
        { window.prePostButton.get(), "PRE/POST: Thrust routing" },
        { &window.mixKnob, "MIX: Dry/wet blend" },
        { &window.hpfKnob, "HPF: High-pass filter" },
        { &window.lpfKnob, "LPF: Low-pass filter" },
        { &window.autoGainButton, "AUTO GAIN: Level compensation" },
        { &window.aboutButton, "Click for About and Plugin Info" },
        { &window.prevPresetButton, "PREV: Load previous preset" },
        { &window.nextPresetButton, "NEXT: Load next preset" },
        { &window.savePresetButton, "SAVE: Save current settings as preset" },
        { &window.deletePresetButton, "DELETE: Delete current preset" },
        { &window.abButtonA, "A/B COMPARE: Switch to state A" },
        { &window.abButtonB, "A/B COMPARE: Switch to state B" },
    };

    // The middle of each control; on the vector knobs that is under their captions.
    auto spotOf = [] (juce::Component& control) { return control.getLocalBounds().getCentre(); };

    for (const auto& [control, text] : cases)
    {
        SCOPED_TRACE (text);
        ASSERT_NE (control, nullptr);
        moveToBareSpot();
        // A marker text, set only after the pointer has reached the bare spot, since leaving a
        // control writes the info line. If hovering wrote nothing, the marker would still be there
        // and the comparison would fail.
        window.statusLabel.setText ("before", juce::dontSendNotification);

        moveMouse (*control, spotOf (*control));
        EXPECT_EQ (statusText(), juce::String (text));

        moveToBareSpot();
        EXPECT_EQ (statusText(), infoLine) << "leaving puts the info line back, never an empty line";
    }

    // With the help off nothing reaches the status line.
    clickAndPump (window.infoButton);
    // The second pass means nothing while the help is on, so the test stops if the click did not
    // turn it off.
    ASSERT_FALSE (window.tooltipsEnabled);

    for (const auto& [control, text] : cases)
    {
        SCOPED_TRACE (text);
        moveMouse (*control, spotOf (*control));
        // With the help off the line is expected to be empty both on entering and on leaving, so
        // the info line must not come back either.
        EXPECT_EQ (statusText(), juce::String());
        moveToBareSpot();
        EXPECT_EQ (statusText(), juce::String());
    }
}

TEST_F (EditorOnDesktop, ControlsWithoutHelpLeaveTheStatusLineAlone)
{
    auto& window = open();

    const std::pair<juce::Component*, const char*> cases[] {
        { &window.infoButton, "INFO" },
        { &window.bypassButton, "BYPASS" },
        { window.presetSelector.get(), "preset bar" },
        { &window.leftMeter, "meter" },
    };

    // Starts away from every control, so that the first move in the loop is a real entry.
    moveToBareSpot();

    for (const auto& [control, name] : cases)
    {
        SCOPED_TRACE (name);
        // Set while the pointer is on the bare spot. The text must outlast both the entry and the
        // exit, as either one could overwrite it.
        window.statusLabel.setText ("unchanged", juce::dontSendNotification);
        moveMouse (*control, control->getLocalBounds().getCentre());
        EXPECT_EQ (statusText(), "unchanged");
        moveToBareSpot();
        EXPECT_EQ (statusText(), "unchanged");
    }
}

TEST_F (EditorOnDesktop, OpeningTheEditorKeepsTheValuesAndMarksNothingModified)
{
    // The values lie on their parameters' steps, such as 0.1 for the trims and 1 for HPF, so they
    // are stored as given and can be compared closely after the editor opens.
    const std::pair<juce::RangedAudioParameter*, float> settings[] {
        { processor->driveParam, 6.5f }, { processor->toneParam, 2.25f }, { processor->inputTrimParam, -3.4f },
        { processor->outputTrimParam, 1.7f }, { processor->spatialParam, 7.9f }, { processor->thrustParam, 4.44f },
        { processor->mixParam, 55.5f }, { processor->highpassFreqParam, 120.0f }, { processor->lowpassFreqParam, 9000.0f },
    };

    for (auto [parameter, value] : settings)
        setReal (parameter, value);

    pump (1000); // the parameter state takes the new values into its tree before the browser listens

    open();
    pump (3 * tickMs); // the refresh and the browser's first look

    for (auto [parameter, value] : settings)
        EXPECT_FLOAT_EQ (realValue (parameter), value) << parameter->getParameterID();

    // A property that was never set reads as false here, so both a missing and a cleared mark
    // count as unmodified.
    EXPECT_FALSE ((bool) processor->valueTreeState.state.getProperty ("Preset_Has_Been_Modified"));
    EXPECT_EQ (barText(), "Default");
}

TEST_F (EditorOnDesktop, APressTurnsTheKnobWhoseFaceHoldsItAndNoNeighbour)
{
    auto& window = open();

    // Links each knob with its parameter, so that after a drag every one can be checked, not just
    // the one that was meant.
    struct Knob
    {
        const char* name;
        juce::Slider* control;
        juce::RangedAudioParameter* parameter;
        float middle; // away from both ends, so that a drag moves it either way
    };

    const Knob knobs[] {
        { "drive", window.driveKnob.get(), processor->driveParam, 5.0f },
        { "tone", window.toneKnob.get(), processor->toneParam, 5.0f },
        { "input", window.inputKnob.get(), processor->inputTrimParam, 0.0f },
        { "output", window.outputKnob.get(), processor->outputTrimParam, 0.0f },
        { "spatial", window.spatialKnob.get(), processor->spatialParam, 5.0f },
        { "thrust", window.thrustKnob.get(), processor->thrustParam, 5.0f },
        { "mix", &window.mixKnob, processor->mixParam, 50.0f },
        { "hpf", &window.hpfKnob, processor->highpassFreqParam, 260.0f },
        { "lpf", &window.lpfKnob, processor->lowpassFreqParam, 14000.0f },
    };

    // An unknown name gives null, which a case reads as "no knob turns", so a misspelt name would
    // show up as a failure on the knob that did turn.
    auto parameterOf = [&] (const char* name) -> juce::RangedAudioParameter*
    {
        for (const auto& knob : knobs)
            if (juce::String (knob.name) == name)
                return knob.parameter;

        return nullptr;
    };

    struct Case
    {
        juce::String where;
        juce::Point<int> design; // a point of the window's design, in design pixels
        juce::RangedAudioParameter* turns; // none where the press lands on no knob's face
    };

    // The three small knobs have their middles 270 apart, at x 420, 690 and 960. Points about 90
    // from a middle, such as 509 or 600, lie on that knob's ring. Points halfway, 555 and 825, are
    // 135 from both neighbours and lie on neither ring.
    std::vector<Case> cases {
        { "drive's middle", { 1067, 964 }, parameterOf ("drive") },
        { "tone's middle", { 2763, 960 }, parameterOf ("tone") },
        { "input's middle", { 463, 1283 }, parameterOf ("input") },
        { "output's middle", { 3348, 1283 }, parameterOf ("output") },
        { "Spatial's middle", { 463, 658 }, parameterOf ("spatial") },
        { "Thrust's middle", { 3379, 665 }, parameterOf ("thrust") },
        { "MIX's middle", { 420, 150 }, parameterOf ("mix") },
        { "HPF's middle", { 690, 150 }, parameterOf ("hpf") },
        { "LPF's middle", { 960, 150 }, parameterOf ("lpf") },
        // The rectangles of MIX, HPF and LPF overlap; each ring holds its own part.
        { "MIX's ring inside HPF's rectangle", { 509, 148 }, parameterOf ("mix") },
        { "HPF's ring inside MIX's rectangle", { 600, 150 }, parameterOf ("hpf") },
        { "HPF's ring inside LPF's rectangle", { 780, 150 }, parameterOf ("hpf") },
        { "LPF's ring inside HPF's rectangle", { 870, 150 }, parameterOf ("lpf") },
        { "MIX's and HPF's rectangles, off both rings", { 555, 150 }, nullptr },
        { "HPF's and LPF's rectangles, off both rings", { 825, 150 }, nullptr },
        // So do Spatial's and drive's, and Thrust's and tone's.
        { "Spatial's window inside drive's rectangle", { 762, 700 }, parameterOf ("spatial") },
        { "drive's and Spatial's rectangles, off both faces", { 775, 700 }, nullptr },
        { "Thrust's window inside tone's rectangle", { 3076, 700 }, parameterOf ("thrust") },
        { "tone's and Thrust's rectangles, off both faces", { 3065, 700 }, nullptr },
    };

    // The caption band: each caption reaches into its neighbours' rectangles and rings,
    // but its text, corner to corner, belongs to its own knob.
    const std::tuple<juce::Label*, juce::Rectangle<int>, const char*> captions[] {
        { &window.mixLabel, EditorLayout::mixLabel, "mix" },
        { &window.hpfLabel, EditorLayout::hpfLabel, "hpf" },
        { &window.lpfLabel, EditorLayout::lpfLabel, "lpf" },
    };

    // Adds four cases per caption, twelve in all, to the nineteen listed above.
    for (auto [label, design, knob] : captions)
    {
        const auto font = label->getFont();
        // The text's size is measured with the label's own font and centred in the label's design
        // rectangle. Taking 2 pixels off each side keeps the corners within the text after
        // rounding: 60 by 20 becomes 56 by 16.
        const auto text = juce::Rectangle<float> (font.getStringWidthFloat (label->getText()), font.getHeight())
                              .withCentre (design.toFloat().getCentre()).toNearestInt().reduced (2);

        for (auto corner : { text.getTopLeft(), text.getTopRight(), text.getBottomLeft(), text.getBottomRight() })
            cases.push_back ({ label->getText() + " caption's text at " + corner.toString(), corner, parameterOf (knob) });
    }

    // The points are given in the design; the window's peer gets them through the
    // transform that shows the design, whatever it is.
    auto& reference = window.mixKnob;
    // The mix knob serves only as a frame of reference: subtracting its design position turns a
    // design point into one relative to the knob, which is what drag expects.
    const auto origin = EditorLayout::mixKnob.getPosition();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);

        // Every knob goes back to its middle value before each case, so a turn from the case
        // before cannot be mistaken for one from this press.
        for (const auto& knob : knobs)
            setReal (knob.parameter, knob.middle);

        // A drag starts from the value the knob shows, not from the parameter, so all nine must
        // have followed the parameters before the press.
        ASSERT_TRUE (pumpUntil ([&]
        {
            for (const auto& knob : knobs)
                if (std::abs (knob.control->getValue() - knob.middle) > 1.0e-3)
                    return false;

            return true;
        }));

        // The point may lie far outside the mix knob. The press still goes through the window,
        // which decides which control receives it.
        const auto from = c.design - origin;
        // Dragging 100 pixels up raises a knob, which is why the check below expects a value above
        // the middle and not merely a different one.
        drag (reference, from, from.translated (0, -100));
        moveToBareSpot();

        // All nine are checked each time, so a neighbour that moves along with the right knob is
        // caught. Where the case names no parameter, every knob has to stay.
        for (const auto& knob : knobs)
        {
            if (knob.parameter == c.turns)
                EXPECT_GT (realValue (knob.parameter), knob.middle) << knob.name << " turns";
            else
                EXPECT_FLOAT_EQ (realValue (knob.parameter), knob.middle) << knob.name << " stays";
        }

        pump (200); // a value bubble leaves
    }
}
