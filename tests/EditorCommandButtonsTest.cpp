// The editor's command buttons clicked through the window's peer: A/B compare, INFO,
// BYPASS, the preset buttons with their dialogs answered inside the real modal loop,
// and the about box.

#include "presets/ModernStyledDialog.h"
#include "tests/EditorTestWindow.h"

#include <functional>
#include <memory>

using namespace WindowDriver;

namespace
{
/** The dialog that is modal now, or null. */
ModernStyledDialog* openDialog()
{
    // The search by type means that some other modal component, with no ModernStyledDialog in it,
    // also gives null.
    auto* modal = juce::Component::getCurrentlyModalComponent();
    return modal != nullptr ? findChild<ModernStyledDialog> (*modal) : nullptr;
}

/** Ends a dialog still open after 5 s, so that a step that fails to answer fails the test
    rather than leaving it waiting for ever. */
class ModalWatchdog : private juce::Timer
{
public:
    // The timer is served by the message loop, which keeps running while a modal dialog blocks the
    // click, so the callback can still come during that wait.
    ModalWatchdog() { startTimer (5000); }
    ~ModalWatchdog() override { stopTimer(); }

private:
    void timerCallback() override
    {
        // A juce::Timer repeats until it is stopped; without this the failure could be reported
        // again every 5 s.
        stopTimer();

        // Answering a dialog does not stop the watchdog, so it may run out later in a slow test.
        // With nothing modal by then there is nothing to report.
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            ADD_FAILURE() << "the dialog was still open after 5 s";
            // Ending the modal state lets the blocked click return, so the test runs on to its
            // expectations and its TearDown.
            modal->exitModalState (0);
        }
    }
};

// Held at file scope because it has to live on after answerNextDialog returns, which is before the
// dialog has opened. Arming a new one destroys the one before.
std::unique_ptr<ModalWatchdog> watchdog;

/** Posts the answer to the dialog that the next click opens; it runs inside the modal loop
    once the dialog's own delayed focus step has come. */
void answerNextDialog (std::function<void (ModernStyledDialog&)> answer)
{
    // Call this before the click, never after it: the click stays inside the modal loop until the
    // dialog is answered. The 120 ms start when the message loop reaches this posted call, not
    // when it is posted. The answer is captured by value because this function has returned by
    // then; what the answer itself captures by reference must outlive the click.
    juce::MessageManager::callAsync ([answer]
    {
        juce::Timer::callAfterDelay (120, [answer]
        {
            auto* dialog = openDialog();
            // A failed ASSERT leaves only this lambda. The answer is not run on a null dialog, and
            // the test body goes on after its click.
            ASSERT_NE (dialog, nullptr) << "no dialog opened";
            answer (*dialog);
        });
    });

    // The 5 s count from here, so they include the 120 ms delay before the answer.
    watchdog = std::make_unique<ModalWatchdog>();
}

/** The editor fixture, with no watchdog left running after a test. */
class EditorCommandsTest : public EditorOnDesktop
{
protected:
    void TearDown() override
    {
        // The global would outlive the fixture, and its timer could then end a dialog that belongs
        // to the next test.
        watchdog.reset();
        EditorOnDesktop::TearDown();
    }
};

void typeAndConfirm (ModernStyledDialog& dialog, const juce::String& name)
{
    typeText (dialog, name);
    auto* save = findButton (dialog, "SAVE");
    // The ASSERT returns from this helper alone. The dialog then stays open until the watchdog
    // ends it, so the click in the test still returns.
    ASSERT_NE (save, nullptr);
    click (*save);
}

juce::String messageOf (ModernStyledDialog& dialog)
{
    // Only direct children are looked at, and the match is case-sensitive: a label or button
    // reading "DELETE" is passed over, while the question "Are you sure you want to delete ..." is
    // found.
    for (auto* child : dialog.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText().contains ("delete"))
            return label->getText();

    return {};
}

juce::MemoryBlock currentState (ZelvaronAudioProcessor& processor)
{
    juce::MemoryBlock block;
    // Takes the whole state in the form the host would save. The tests compare these blocks byte
    // for byte, so they rely on equal settings giving equal bytes.
    processor.getStateInformation (block);
    return block;
}
} // namespace

//==============================================================================
TEST_F (EditorCommandsTest, PressingTheCurrentSlotChangesNothingButTheColours)
{
    auto& window = open();
    // Copied before drive is changed. If a press on A stored the current sound, the slot would
    // take in drive 4.0 and no longer match this copy.
    const auto slotA = processor->abStateA;
    setReal (processor->driveParam, 4.0f);

    for (int press = 0; press < 3; ++press)
    {
        // Red is a colour the editor does not use here, so white after the click proves that this
        // press set the colours again rather than leaving them from before.
        window.abButtonA.setColour (juce::TextButton::textColourOffId, juce::Colours::red);
        clickAndPump (window.abButtonA);
        EXPECT_EQ (window.abButtonA.findColour (juce::TextButton::textColourOffId), juce::Colours::white);
        EXPECT_EQ (window.abButtonB.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff666666));
    }

    EXPECT_TRUE (processor->abStateAActive);
    EXPECT_EQ (processor->abStateA, slotA);
    EXPECT_FALSE (processor->abStateBStored);
    EXPECT_TRUE (processor->abStateB.isEmpty());
    EXPECT_FLOAT_EQ (realValue (processor->driveParam), 4.0f);
}

TEST_F (EditorCommandsTest, FirstBKeepsTheSoundThenAStoresTheChangeInBAndBringsBackTheFirst)
{
    auto& window = open();
    setReal (processor->driveParam, 3.0f);
    setReal (processor->mixParam, 60.0f);
    // Taken after both changes, so it holds drive 3.0 and mix 60.0, the block that slot A must
    // contain after the switch to B.
    const auto first = currentState (*processor);

    clickAndPump (window.abButtonB);

    EXPECT_FALSE (processor->abStateAActive);
    EXPECT_TRUE (processor->abStateAStored);
    EXPECT_EQ (processor->abStateA, first) << "the settings of the first press went into A";
    EXPECT_FALSE (processor->abStateBStored) << "B was empty, so nothing was restored";
    EXPECT_FLOAT_EQ (realValue (processor->driveParam), 3.0f);
    EXPECT_EQ (window.abButtonB.findColour (juce::TextButton::textColourOffId), juce::Colours::white);
    EXPECT_EQ (window.abButtonA.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff666666));

    // The synchronous notification runs the knob's listeners inside this call, so the parameter
    // can be read on the next line without pumping.
    window.driveKnob->setValue (8.0, juce::sendNotificationSync);
    ASSERT_FLOAT_EQ (realValue (processor->driveParam), 8.0f);
    const auto changed = currentState (*processor);

    // Leaving B must store the sound before A is restored. In the other order B would receive
    // drive 3.0 instead of 8.0.
    clickAndPump (window.abButtonA);

    EXPECT_TRUE (processor->abStateAActive);
    EXPECT_TRUE (processor->abStateBStored);
    EXPECT_EQ (processor->abStateB, changed);
    EXPECT_FLOAT_EQ (realValue (processor->driveParam), 3.0f) << "A brought back the first settings";
    EXPECT_FLOAT_EQ (realValue (processor->mixParam), 60.0f);
    // The parameter is back at once, but the knob catches up through the message loop, so this
    // waits for it instead of checking straight away.
    EXPECT_TRUE (pumpUntil ([&] { return window.driveKnob->getValue() == 3.0; })) << "the knob follows the restored value";

    // A current and B stored: B brings back the changed settings.
    clickAndPump (window.abButtonB);
    EXPECT_FALSE (processor->abStateAActive);
    // Leaving A stores it again. It still equals the first block because nothing was changed after
    // A had been restored to 3.0 and 60.0.
    EXPECT_EQ (processor->abStateA, first);
    EXPECT_FLOAT_EQ (realValue (processor->driveParam), 8.0f);
}

TEST_F (EditorCommandsTest, BThenAWithoutAChangeLeavesBothSlotsEqualAndTheSoundAsItWas)
{
    auto& window = open();
    setReal (processor->thrustParam, 6.5f);
    setReal (processor->toneModeParam, 2.0f);
    const auto before = currentState (*processor);

    // The press on B stores the sound in A and, with B empty, restores nothing. The press on A
    // then stores the same sound in B and restores A, so both slots must end up equal.
    clickAndPump (window.abButtonB);
    clickAndPump (window.abButtonA);

    EXPECT_TRUE (processor->abStateAActive);
    EXPECT_TRUE (processor->abStateAStored);
    EXPECT_TRUE (processor->abStateBStored);
    EXPECT_EQ (processor->abStateA, processor->abStateB);
    // The sound has been through one store and one restore, so equal bytes show that the round
    // trip loses nothing.
    EXPECT_EQ (currentState (*processor), before);
    EXPECT_FLOAT_EQ (realValue (processor->thrustParam), 6.5f);
    EXPECT_EQ (processor->toneModeParam->get(), 2);
}

TEST_F (EditorCommandsTest, TheSlotsOutliveTheEditorAndItsColoursFollowThem)
{
    open();
    // Reached through the fixture's member, as close() destroys this editor and a reference to it
    // must not be used afterwards.
    clickAndPump (editor->abButtonB);
    close();

    auto& window = open();
    EXPECT_FALSE (processor->abStateAActive);
    EXPECT_EQ (window.abButtonB.findColour (juce::TextButton::textColourOffId), juce::Colours::white);
    EXPECT_EQ (window.abButtonA.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff666666));
}

//==============================================================================
TEST_F (EditorCommandsTest, InfoSwitchesHelpAndValuePopupsAndStoresTheChoiceAtOnce)
{
    auto& window = open();
    ASSERT_TRUE (window.tooltipsEnabled);
    ASSERT_TRUE (window.infoButton.getToggleState());
    ASSERT_EQ (statusText(), window.buildInfoLine());

    auto storedChoice = []
    {
        // A new PropertiesFile on each call reads what is on disk, not a value that the editor
        // holds in memory. A missing key gives an empty string, which matches neither "0" nor "1".
        juce::PropertiesFile file (settingsFile(), EditorSettings::getOptions());
        return file.getValue (EditorSettings::tooltipsEnabledKey);
    };

    clickAndPump (window.infoButton);

    EXPECT_FALSE (window.tooltipsEnabled);
    EXPECT_FALSE (window.infoButton.getToggleState());
    EXPECT_EQ (statusText(), juce::String()) << "switching off empties the line at once";
    EXPECT_EQ (storedChoice(), "0") << "in the file at once, not after the save delay";

    for (auto* knob : window.filmstripKnobs())
    {
        // The list mixes two slider classes, each with its own valuePopupEnabled, so the flag is
        // read through whichever cast succeeds.
        auto* small = dynamic_cast<FilmstripSlider*> (knob);
        auto* large = dynamic_cast<FilmstripSlider2*> (knob);
        EXPECT_FALSE (small != nullptr ? small->valuePopupEnabled : large->valuePopupEnabled);
    }

    // No bubble with the help off.
    auto& drive = *window.driveKnob;
    // Pressed and not yet released, so that a bubble shown while the button is held would be there
    // for the next check. The event with no modifiers then lets go.
    mouseEvent (drive, drive.getLocalBounds().getCentre(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (findChild<juce::BubbleComponent> (window), nullptr);
    mouseEvent (drive, drive.getLocalBounds().getCentre(), {});
    moveToBareSpot();

    // The display's own events for the moves so far must not arrive after the click: one
    // would take the pointer off INFO and put the info line back before any hover.
    WindowDriver::settlePointer (window.infoButton, window.infoButton.getLocalBounds().getCentre());
    clickAndPump (window.infoButton);

    EXPECT_TRUE (window.tooltipsEnabled);
    EXPECT_EQ (storedChoice(), "1");
    EXPECT_EQ (statusText(), juce::String()) << "switching on waits for the next hover";
    EXPECT_TRUE (window.driveKnob->valuePopupEnabled);

    moveMouse (*window.toneKnob, window.toneKnob->getLocalBounds().getCentre());
    EXPECT_EQ (statusText(), "TONE: Adjusts tonal balance");

    // The next editor starts from the stored choice.
    clickAndPump (window.infoButton);
    close();
    auto& reopened = open();
    EXPECT_FALSE (reopened.tooltipsEnabled);
    EXPECT_FALSE (reopened.infoButton.getToggleState());
    EXPECT_EQ (statusText(), juce::String());
}

TEST_F (EditorCommandsTest, BypassWritesOneAndShowsTheVeilAtOnceThenZero)
{
    auto& window = open();
    // Counting starts before the first click. Two clicks must give exactly two writes, 1 and then
    // 0; a listener that wrote the value back would raise the count.
    WriteCounter counter (*processor->bypassParam);

    clickAndPump (window.bypassButton);
    EXPECT_FLOAT_EQ (normalisedValue (processor->bypassParam), 1.0f);
    EXPECT_TRUE (window.bypassedView) << "before any refresh";
    EXPECT_FALSE (window.bypassButton.getToggleState()) << "a push button without state";

    // The picture is only saved for viewing; no expectation depends on it.
    const auto veiled = window.createComponentSnapshot (window.getLocalBounds());
    saveSnapshot (veiled, "editor-bypassed");

    // The button under the veil still takes the click.
    clickAndPump (window.bypassButton);
    EXPECT_FLOAT_EQ (normalisedValue (processor->bypassParam), 0.0f);
    EXPECT_FALSE (window.bypassedView);
    EXPECT_EQ (counter.writes, 2);
}

//==============================================================================
TEST_F (EditorCommandsTest, SaveWithATypedNameCreatesTheUserPresetAndTheBarShowsIt)
{
    auto& window = open();
    // The answer is queued first because the click does not return until the dialog has closed.
    answerNextDialog ([] (ModernStyledDialog& dialog) { typeAndConfirm (dialog, "Warm Bus"); });

    clickAndPump (window.savePresetButton);

    const auto file = presetFolder().getChildFile ("User").getChildFile ("Warm Bus.zqpreset");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (presetName(), "Warm Bus");
    EXPECT_EQ (barText(), "Warm Bus");
    saveSnapshot (window.createComponentSnapshot (window.getLocalBounds()), "editor-saved-preset");
}

TEST_F (EditorCommandsTest, SaveWithAnEmptyNameOrCancelledCreatesNothing)
{
    auto& window = open();
    // Searches subfolders and takes any file name, so a file created in User or with another
    // extension would change the count as well.
    const auto filesBefore = presetFolder().findChildFiles (juce::File::findFiles, true, "*");

    const std::pair<const char*, std::function<void (ModernStyledDialog&)>> answers[] {
        { "empty name", [] (ModernStyledDialog& dialog) { typeAndConfirm (dialog, {}); } },
        { "cancel", [] (ModernStyledDialog& dialog)
          {
              // A name is typed before cancelling, so this case shows that CANCEL discards a
              // usable name, not just an empty one.
              typeText (dialog, "Never");
              click (*findButton (dialog, "CANCEL"));
          } },
    };

    for (const auto& [name, answer] : answers)
    {
        SCOPED_TRACE (name);
        // Each pass needs its own answer, since one call serves one dialog. It also renews the
        // watchdog, giving every dialog its full 5 s.
        answerNextDialog (answer);
        clickAndPump (window.savePresetButton);

        EXPECT_EQ (presetFolder().findChildFiles (juce::File::findFiles, true, "*").size(), filesBefore.size());
        EXPECT_EQ (presetName(), "Default");
        EXPECT_EQ (barText(), "Default");
    }
}

TEST_F (EditorCommandsTest, DeleteRemovesTheCurrentPresetThenAsksAboutThisPreset)
{
    auto& window = open();
    // Saving through the dialog also makes "Doomed" the current preset, which is the one that the
    // delete button acts on.
    answerNextDialog ([] (ModernStyledDialog& dialog) { typeAndConfirm (dialog, "Doomed"); });
    clickAndPump (window.savePresetButton);
    const auto file = presetFolder().getChildFile ("User").getChildFile ("Doomed.zqpreset");
    ASSERT_TRUE (file.existsAsFile());

    // Capturing this by reference is sound because the answer runs during the click, while the
    // variable is alive. If the second dialog never came, the text would still name "Doomed" and
    // the later comparison would fail.
    juce::String asked;
    answerNextDialog ([&asked] (ModernStyledDialog& dialog)
    {
        asked = messageOf (dialog);
        click (*findButton (dialog, "DELETE"));
    });
    clickAndPump (window.deletePresetButton);

    EXPECT_EQ (asked, "Are you sure you want to delete \"Doomed\"?");
    EXPECT_FALSE (file.exists());
    // After the deletion no preset is current: the name is empty and the bar falls back to "Init".
    EXPECT_EQ (presetName(), juce::String());
    EXPECT_EQ (barText(), "Init");

    answerNextDialog ([&asked] (ModernStyledDialog& dialog)
    {
        asked = messageOf (dialog);
        // The deletion is confirmed with no preset current, so the checks below show that even a
        // DELETE answer leaves the remaining preset alone.
        click (*findButton (dialog, "DELETE"));
    });
    clickAndPump (window.deletePresetButton);

    EXPECT_EQ (asked, "Are you sure you want to delete \"this preset\"?");
    EXPECT_TRUE (presetFolder().getChildFile ("Default.zqpreset").existsAsFile()) << "nothing else was deleted";
    EXPECT_EQ (barText(), "Init");
}

TEST_F (EditorCommandsTest, CancellingDeleteKeepsThePreset)
{
    auto& window = open();
    answerNextDialog ([] (ModernStyledDialog& dialog) { click (*findButton (dialog, "CANCEL")); });
    clickAndPump (window.deletePresetButton);

    EXPECT_TRUE (presetFolder().getChildFile ("Default.zqpreset").existsAsFile());
    EXPECT_EQ (presetName(), "Default");
}

TEST_F (EditorCommandsTest, PreviousAndNextStepThroughThePresetsWithWrapAround)
{
    auto& window = open();

    // Saved in reverse alphabetical order, so the steps below tell a sorted list from one in order
    // of saving.
    for (const auto* name : { "Bright", "Airy" })
    {
        answerNextDialog ([name] (ModernStyledDialog& dialog) { typeAndConfirm (dialog, name); });
        clickAndPump (window.savePresetButton);
    }

    // The list: Default, then User/Airy, User/Bright; "Airy" is current after the last save.
    const std::pair<juce::TextButton*, const char*> steps[] {
        { &window.nextPresetButton, "Bright" },
        { &window.nextPresetButton, "Default" },
        { &window.nextPresetButton, "Airy" },
        { &window.prevPresetButton, "Default" },
        { &window.prevPresetButton, "Bright" },
    };

    // Each step starts where the one before ended, so the order of the table matters. From Airy,
    // next gives Bright, then wraps to Default, then Airy; previous gives Default, then wraps back
    // to Bright.
    for (const auto& [button, expected] : steps)
    {
        clickAndPump (*button);
        EXPECT_EQ (presetName(), juce::String (expected));
        EXPECT_EQ (barText(), juce::String (expected));
    }
}

TEST_F (EditorCommandsTest, EditorClosedWhileTheSaveDialogIsOpenSavesNothingAndSurvives)
{
    auto& window = open();
    const auto filesBefore = presetFolder().findChildFiles (juce::File::findFiles, true, "*");

    answerNextDialog ([this] (ModernStyledDialog& dialog)
    {
        typeText (dialog, "Orphan");
        // This destroys the editor while the click on its save button is still waiting in the
        // modal loop. From here on the window reference is dangling, so the checks use the
        // fixture's members and the processor instead.
        close(); // the host closes the window under the open dialog
    });

    clickAndPump (window.savePresetButton);

    EXPECT_EQ (editor, nullptr);
    // A count of zero shows that the dialog went away with the editor and does not go on blocking
    // input.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_EQ (presetFolder().findChildFiles (juce::File::findFiles, true, "*").size(), filesBefore.size());
    EXPECT_FALSE (presetFolder().getChildFile ("User").getChildFile ("Orphan.zqpreset").exists());
    EXPECT_EQ (presetName(), "Default");

    // The processor carries on, and a new editor works.
    auto& reopened = open();
    // Default is the only preset in the list, so next wraps round to it. Had "Orphan" been saved,
    // the step would have landed there.
    clickAndPump (reopened.nextPresetButton);
    EXPECT_EQ (presetName(), "Default");
}

TEST_F (EditorCommandsTest, EditorClosedWhileTheDeleteDialogIsOpenDeletesNothing)
{
    auto& window = open();
    // The dialog gets no answer at all; closing the editor has to count as a refusal.
    answerNextDialog ([this] (ModernStyledDialog&) { close(); });

    clickAndPump (window.deletePresetButton);

    EXPECT_EQ (editor, nullptr);
    EXPECT_TRUE (presetFolder().getChildFile ("Default.zqpreset").existsAsFile());
    EXPECT_EQ (presetName(), "Default");
}

//==============================================================================
TEST_F (EditorCommandsTest, AboutButtonShowsTheBoxCentredOverTheDimmedWindowAndShowsItAgain)
{
    auto& window = open();
    // The multiplication comes first because 1835 / 3818 would be 0 in whole numbers. As written
    // the height is 1400 * 1835 / 3818 = 672, rounded down.
    window.setSize (1400, 1400 * 1835 / 3818);
    pump (10);
    // The box is created by the first click, not with the editor.
    ASSERT_EQ (window.aboutDialog, nullptr);

    clickAndPump (window.aboutButton);

    ASSERT_NE (window.aboutDialog, nullptr);
    ASSERT_NE (window.dimmingOverlay, nullptr);
    // Plain pointers, kept to check later that the second click shows the same objects again and
    // does not build new ones.
    auto* box = window.aboutDialog.get();
    auto* overlay = window.dimmingOverlay.get();
    EXPECT_EQ (box->getParentComponent(), window.getTopLevelComponent());
    // With a height of 672 the box sits at x = (1400 - 450) / 2 = 475 and y = (672 - 280) / 2 =
    // 196.
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> ((1400 - 450) / 2, (window.getHeight() - 280) / 2, 450, 280));
    EXPECT_EQ (overlay->getBounds(), window.getLocalBounds());
    EXPECT_TRUE (box->isVisible());
    EXPECT_TRUE (overlay->isVisible());
    // The argument true also accepts focus on a child of the box. Without focus here, Escape would
    // not reach it from the keyboard.
    EXPECT_TRUE (box->hasKeyboardFocus (true));
    saveSnapshot (window.createComponentSnapshot (window.getLocalBounds()), "editor-about");

    // A click on the dimmed window does nothing; Escape closes box and layer.
    click (window, { 20, 20 });
    EXPECT_TRUE (box->isVisible());
    EXPECT_TRUE (pressKey (*box, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (box->isVisible());
    EXPECT_FALSE (overlay->isVisible());

    // The same box and layer come back; the layer keeps the size it was given at the click.
    window.setSize (1000, 1000 * 1835 / 3818);
    pump (10);
    clickAndPump (window.aboutButton);
    EXPECT_EQ (window.aboutDialog.get(), box);
    EXPECT_EQ (window.dimmingOverlay.get(), overlay);
    EXPECT_TRUE (box->isVisible());
    // The window is now smaller than at the first click, so matching bounds show that each click
    // fits the layer and centres the box afresh.
    EXPECT_EQ (overlay->getBounds(), window.getLocalBounds());
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> ((window.getWidth() - 450) / 2, (window.getHeight() - 280) / 2, 450, 280));

    // The point is in the box's own coordinates and inside its 450 by 280 area: a click on the box
    // closes it, unlike one on the dimmed window.
    click (*box, { 200, 200 });
    EXPECT_FALSE (box->isVisible());
    EXPECT_FALSE (overlay->isVisible());

    // Closing the editor with the box open leaves nothing behind.
    clickAndPump (window.aboutButton);
    // No expectation follows. The step passes if the editor can be destroyed while the box and its
    // layer are showing.
    close();
}
