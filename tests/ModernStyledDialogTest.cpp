// The styled dialog run for real: a modal loop over a window on the test display,
// answered by clicks and keys posted from a deferred step.

#include "presets/CustomDialogWindow.h"
#include "presets/DialogIconComponent.h"
#include "presets/ModernStyledDialog.h"
#include "presets/PresetDialogOptions.h"
#include "tests/WindowDriver.h"

#include <gtest/gtest.h>

#include <memory>

using namespace WindowDriver;

namespace
{
using Step = std::function<void (CustomDialogWindow& window, ModernStyledDialog& dialog)>;

/** Runs the dialog over the parent; the step runs inside its modal loop, at once or after a delay. */
ModernStyledDialog::Result runDialog (juce::Component* parent, ModernStyledDialog::Options options, Step step,
                                      int delayMs = 0)
{
    // Shared with the posted lambdas, so a step that comes due after this call has returned still
    // writes to a living flag.
    auto stepRan = std::make_shared<bool> (false);

    auto runStep = [step, stepRan]
    {
        *stepRan = true;
        // The step gets its window from the modal stack because showModernStyledDialog hands
        // nothing back until the dialog has ended. A failed ASSERT here leaves just this lambda;
        // the dialog then stays open until the watchdog ends it.
        auto* window = dynamic_cast<CustomDialogWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (window, nullptr) << "no dialog window is modal";
        auto* dialog = dynamic_cast<ModernStyledDialog*> (window->getContent());
        ASSERT_NE (dialog, nullptr);
        step (*window, *dialog);
    };

    // Counted from the loop's start, so that the dialog's own 50 ms focus step is always due first.
    juce::MessageManager::callAsync ([runStep, delayMs]
    {
        // With no delay the step runs before the 50 ms focus step, so a dialog with a field has
        // not focused it yet. Steps that type into the field pass 100.
        if (delayMs > 0)
            juce::Timer::callAfterDelay (delayMs, runStep);
        else
            runStep();
    });

    // A step that fails to answer must not leave the test waiting for ever. The
    // watchdog goes with this call, so no delayed call outlives the test.
    struct Watchdog : private juce::Timer
    {
        Watchdog() { startTimer (5000); }
        ~Watchdog() override { stopTimer(); }

        void timerCallback() override
        {
            // A juce::Timer repeats until stopped; one report is enough.
            stopTimer();

            // Null when the dialog has already been answered; then there is nothing to end or
            // report.
            if (auto* modal = juce::Component::getCurrentlyModalComponent())
            {
                ADD_FAILURE() << "the dialog was still open after 5 s";
                // Ending the modal state lets the nested loop return, so a stuck dialog becomes a
                // failed test instead of a hanging one.
                modal->exitModalState (0);
            }
        }
    } watchdog;

    // Blocks until the dialog has been answered, which is why the step and the watchdog are both
    // set up before it.
    auto result = showModernStyledDialog (parent, std::move (options));
    // Catches a dialog that returned without its step, whose expectations would otherwise be
    // skipped unnoticed. The flag is set before the step's own checks, so it says that the step
    // started, not that it passed.
    EXPECT_TRUE (*stepRan);
    return result;
}

/** A later step inside the same modal loop, skipped when the window has gone. */
void later (CustomDialogWindow& window, int delayMs, std::function<void (CustomDialogWindow&, ModernStyledDialog&)> step)
{
    // The SafePointer turns null when the window is deleted, so a dialog that ended too soon is
    // reported as a failure instead of being reached through a dangling reference. The step is
    // copied into the lambda because the caller's frame will have returned by then.
    juce::Timer::callAfterDelay (delayMs, [safeWindow = juce::Component::SafePointer<CustomDialogWindow> (&window), step]
    {
        ASSERT_NE (safeWindow.getComponent(), nullptr) << "the dialog closed too early";
        step (*safeWindow, *dynamic_cast<ModernStyledDialog*> (safeWindow->getContent()));
    });
}

// The cross is found by its empty button text, which tells it from the labelled answer buttons.
juce::TextButton& closeButtonOf (ModernStyledDialog& dialog)
{
    auto* button = findButton (dialog, {});
    jassert (button != nullptr);
    return *button;
}

// Just for dialogs built with a field, such as the save dialog; the default and delete dialogs
// have none to return.
juce::TextEditor& fieldOf (ModernStyledDialog& dialog)
{
    auto* field = findChild<juce::TextEditor> (dialog);
    jassert (field != nullptr);
    return *field;
}

/** A point of the dialog's body that no child covers. */
const juce::Point<int> bareBody { 10, 150 };

/** Waits for the field's delayed focus, types into it and moves the focus to the dialog itself. */
void typeThenFocusDialog (ModernStyledDialog& dialog, const juce::String& text)
{
    typeText (dialog, text);
    // Return and Escape answer the dialog when it has the focus itself; pressed inside the field
    // they end nothing. Clicking a bare spot therefore has to come before the key.
    click (dialog, bareBody);
}

// Gives each test a real parent window and checks afterwards that neither a desktop window nor a
// modal component was left behind.
class ModernStyledDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Counted before the parent exists, so a test that still has its parent open expects this
        // number plus 1.
        desktopComponentsBefore = juce::Desktop::getInstance().getNumComponents();
        parent = std::make_unique<TestWindow> (juce::Rectangle<int> (200, 150, 640, 360));
        pump (20);
    }

    void TearDown() override
    {
        // Does nothing when the test has already deleted the parent. It has to go before the
        // count, or the parent itself would be taken for a leftover window.
        parent.reset();
        pump (20);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponentsBefore)
            << "a window was left on the desktop";
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    }

    int desktopComponentsBefore = 0;
    // Held by pointer so that a test can delete the window while a dialog is open over it.
    std::unique_ptr<TestWindow> parent;
};
} // namespace

// Calls the function directly, without runDialog: no modal loop is expected here, so a posted step
// would find no dialog. The one extra desktop component is the fixture's parent.
TEST_F (ModernStyledDialogTest, NullParentShowsNothing)
{
    const auto result = showModernStyledDialog (nullptr, {});

    EXPECT_FALSE (result.confirmed);
    EXPECT_TRUE (result.text.isEmpty());
    EXPECT_FALSE (result.parentDeleted);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponentsBefore + 1);
}

TEST_F (ModernStyledDialogTest, DefaultsGiveDialogWithOkRightOfCancelOverDimmedParent)
{
    // Doubles as the index of the overlay, which is expected as the last child added while the
    // dialog is open.
    const auto parentChildren = parent->getNumChildComponents();

    const auto result = runDialog (parent.get(), {}, [&] (CustomDialogWindow& window, ModernStyledDialog& dialog)
    {
        EXPECT_EQ (window.getBounds().getWidth(), 380);
        EXPECT_EQ (window.getBounds().getHeight(), 230);
        EXPECT_EQ (dialog.getBounds(), window.getLocalBounds());
        EXPECT_EQ (window.getScreenBounds().getCentre(), parent->getScreenBounds().getCentre());
        EXPECT_TRUE (window.isAlwaysOnTop());
        // 258 is 2 + 256, the temporary-window and drop-shadow bits. The mask requires both and
        // leaves the other flags unchecked.
        EXPECT_EQ (peerOf (window).getStyleFlags() & 258, 258) << "borderless temporary window with a shadow";
        EXPECT_TRUE (dialog.hasKeyboardFocus (false));

        EXPECT_NE (findLabel (dialog, "Dialog"), nullptr);
        EXPECT_EQ (findChild<DialogIconComponent> (dialog), nullptr) << "no icon type, no icon";
        EXPECT_EQ (findChild<juce::TextEditor> (dialog), nullptr) << "no field";

        auto* ok = findButton (dialog, "OK");
        auto* cancel = findButton (dialog, "Cancel");
        ASSERT_NE (ok, nullptr);
        ASSERT_NE (cancel, nullptr);
        // Margins of 40 leave 300 of the 380 pixels, and a gap of 15 leaves 285 for two buttons.
        // Halving gives 142 for Cancel and the odd pixel goes to OK: 143 wide, starting at 40 +
        // 142 + 15 = 197.
        EXPECT_EQ (cancel->getBounds(), juce::Rectangle<int> (40, 142, 142, 40));
        EXPECT_EQ (ok->getBounds(), juce::Rectangle<int> (197, 142, 143, 40));
        EXPECT_EQ (closeButtonOf (dialog).getBounds(), juce::Rectangle<int> (340, 10, 30, 30));

        // An ASSERT, because the next line takes the child at this index and reads its bounds.
        ASSERT_EQ (parent->getNumChildComponents(), parentChildren + 1) << "the parent is dimmed";
        auto* overlay = parent->getChildComponent (parentChildren);
        EXPECT_EQ (overlay->getBounds(), parent->getLocalBounds());
        EXPECT_TRUE (overlay->isVisible());
        EXPECT_TRUE (overlay->isAlwaysOnTop());

        click (*ok);
    });

    EXPECT_TRUE (result.confirmed);
    EXPECT_TRUE (result.text.isEmpty());
    EXPECT_FALSE (result.parentDeleted);
    EXPECT_EQ (parent->getNumChildComponents(), parentChildren) << "the overlay went with the dialog";
}

TEST_F (ModernStyledDialogTest, WithoutCancelTextOneFullWidthButtonAndEscapeCloses)
{
    ModernStyledDialog::Options options;
    options.cancelButtonText = {};

    const auto result = runDialog (parent.get(), options, [] (CustomDialogWindow&, ModernStyledDialog& dialog)
    {
        auto* ok = findButton (dialog, "OK");
        ASSERT_NE (ok, nullptr);
        // The single button takes the whole 300 pixels between the margins, the gap included.
        EXPECT_EQ (ok->getBounds(), juce::Rectangle<int> (40, 142, 300, 40));
        EXPECT_EQ (findButton (dialog, "Cancel"), nullptr);

        // Escape must work even though there is no Cancel button to stand for it. There is no
        // field here either, so the dialog has the focus without a click.
        EXPECT_TRUE (pressKey (dialog, juce::KeyPress (juce::KeyPress::escapeKey)));
    });

    EXPECT_FALSE (result.confirmed);
    EXPECT_TRUE (result.text.isEmpty());
}

TEST_F (ModernStyledDialogTest, ReturnWithTheDialogFocusedConfirmsWithTheFieldAsTyped)
{
    // An empty name is still a confirmed answer, so callers must look at `confirmed` and not judge
    // by the text. Spaces at either end come back untrimmed.
    for (const auto* typed : { "Warm Bus", "", "  spaced  " })
    {
        SCOPED_TRACE (typed);

        // The 100 ms delay lets the field take its focus first; earlier typing would not be sure
        // to land in it.
        const auto result = runDialog (parent.get(), createSavePresetDialogOptions ({}),
                                       [typed] (CustomDialogWindow&, ModernStyledDialog& dialog)
        {
            typeThenFocusDialog (dialog, typed);
            ASSERT_TRUE (dialog.hasKeyboardFocus (false));
            EXPECT_TRUE (pressKey (dialog, juce::KeyPress (juce::KeyPress::returnKey)));
        }, 100);

        EXPECT_TRUE (result.confirmed);
        EXPECT_EQ (result.text, juce::String (typed));
    }
}

TEST_F (ModernStyledDialogTest, CloseEscapeAndCancelDiscardWhatWasTyped)
{
    // Each way of giving up is paired with a name for the trace, and each runs against a fresh
    // dialog.
    const std::pair<const char*, std::function<void (ModernStyledDialog&)>> ways[] = {
        { "close cross", [] (ModernStyledDialog& dialog) { click (closeButtonOf (dialog)); } },
        { "cancel button", [] (ModernStyledDialog& dialog) { click (*findButton (dialog, "CANCEL")); } },
        { "Escape", [] (ModernStyledDialog& dialog) { pressKey (dialog, juce::KeyPress (juce::KeyPress::escapeKey)); } },
    };

    for (const auto& [name, answer] : ways)
    {
        SCOPED_TRACE (name);

        // The field starts with "Start", so an empty result shows that neither the initial nor the
        // typed text gets through. The init capture is needed because a structured binding cannot
        // be captured by name before C++20.
        const auto result = runDialog (parent.get(), createSavePresetDialogOptions ("Start"),
                                       [answer = answer] (CustomDialogWindow&, ModernStyledDialog& dialog)
        {
            typeThenFocusDialog (dialog, "Typed name");
            // Makes sure the text really reached the field; otherwise the empty result below would
            // prove nothing about discarding it.
            ASSERT_EQ (fieldOf (dialog).getText(), "Typed name");
            answer (dialog);
        }, 100);

        EXPECT_FALSE (result.confirmed);
        EXPECT_TRUE (result.text.isEmpty());
    }
}

TEST_F (ModernStyledDialogTest, FieldTakesFocusLaterAndKeepsReturnAndEscape)
{
    const auto result = runDialog (parent.get(), createSavePresetDialogOptions ("Old name"),
                                   [] (CustomDialogWindow& window, ModernStyledDialog& dialog)
    {
        auto& field = fieldOf (dialog);
        ASSERT_TRUE (field.hasKeyboardFocus (false)) << "the field has the focus some 50 ms after showing";
        // "Old name" has 8 characters, so the range 0 to 8 covers it completely.
        EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 8)) << "with all its text selected";

        // Typing replaces the selected text, which is why the result is "New" and not "Old
        // nameNew".
        typeText (dialog, "New");
        pressKey (dialog, juce::KeyPress (juce::KeyPress::returnKey));
        pressKey (dialog, juce::KeyPress (juce::KeyPress::escapeKey));

        // Checked from a later step, so that the message loop has had time to act on the two keys.
        // An answer they had wrongly given would show up here as a closed or no longer modal
        // window.
        later (window, 100, [] (CustomDialogWindow& w, ModernStyledDialog& d)
        {
            EXPECT_TRUE (w.isCurrentlyModal()) << "Return and Escape in the field end nothing";
            EXPECT_EQ (fieldOf (d).getText(), "New");
            click (*findButton (d, "SAVE"));
        });
    }, 100);

    EXPECT_TRUE (result.confirmed);
    EXPECT_EQ (result.text, "New");
}

TEST_F (ModernStyledDialogTest, OnlyTheTitleBandMarginDragsTheWindow)
{
    struct Case
    {
        const char* where;
        juce::Point<int> press;
        bool moves;
    };

    // Points are relative to the 380-pixel-wide dialog. The cross covers x 340 to 370 and y 10 to
    // 40, so { 335, 45 } lies just outside it and still must not drag: the excluded corner is
    // larger than the button. At { 190, 25 } the press hits the title text instead of the band.
    const Case cases[] = {
        { "title band margin", { 5, 25 }, true },
        { "title band below the title", { 100, 46 }, true },
        { "title text", { 190, 25 }, false },
        { "close-button corner", { 335, 45 }, false },
        { "body", bareBody, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);

        // A new dialog for every case, so a move in one does not shift the starting position of
        // the next.
        runDialog (parent.get(), {}, [c] (CustomDialogWindow& window, ModernStyledDialog& dialog)
        {
            // Screen positions are compared because the dialog fills its window and moves with it;
            // its own coordinates would not change.
            const auto before = window.getScreenPosition();
            drag (dialog, c.press, c.press + juce::Point<int> (40, 30));
            const auto after = window.getScreenPosition();

            EXPECT_EQ (after, c.moves ? before + juce::Point<int> (40, 30) : before);
            // A drag does not answer the dialog, so each case has to end the modal loop itself.
            click (*findButton (dialog, "Cancel"));
        });
    }
}

TEST_F (ModernStyledDialogTest, ClosingBeforeTheDelayedFocusLeavesNothingBehind)
{
    // No delay is passed, so Cancel is clicked before the 50 ms focus step is due.
    const auto result = runDialog (parent.get(), createSavePresetDialogOptions ("x"),
                                   [] (CustomDialogWindow&, ModernStyledDialog& dialog)
    {
        click (*findButton (dialog, "CANCEL"));
    });

    EXPECT_FALSE (result.confirmed);
    pump (150); // the field's focus step comes due after the dialog has gone
    // The cast gives null both when nothing has the focus and when something other than a text
    // editor has it; either is fine here.
    EXPECT_EQ (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()), nullptr);
}

TEST_F (ModernStyledDialogTest, ParentDeletedWhileOpenClosesTheDialogAndSaysSo)
{
    const auto result = runDialog (parent.get(), createSavePresetDialogOptions ({}),
                                   [this] (CustomDialogWindow&, ModernStyledDialog& dialog)
    {
        typeText (dialog, "Unsaved");
        // Runs inside the dialog's modal loop. The step touches neither the window nor the dialog
        // after this.
        parent.reset(); // a host closing the editor
    }, 100);

    EXPECT_TRUE (result.parentDeleted);
    EXPECT_FALSE (result.confirmed);
    // What was typed is dropped, as with a cancelled dialog; `parentDeleted` is what tells the two
    // apart.
    EXPECT_TRUE (result.text.isEmpty());
    // No plus 1 here, since the fixture's own window is the parent that was deleted.
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponentsBefore);
}

TEST_F (ModernStyledDialogTest, ButtonCallbackOfADeletedEditorLearnsItMustNotAct)
{
    // The editor's "+" button runs the dialog from its click callback; the host deletes
    // the editor, button and callback included, while the dialog is open.
    struct Editor : juce::Component
    {
        Editor()
        {
            addAndMakeVisible (plus);
            plus.setBounds (10, 10, 40, 30);
        }

        juce::TextButton plus { "+" };
    };

    auto editor = std::make_unique<Editor>();
    editor->setBounds (0, 0, 640, 360);
    parent->addAndMakeVisible (*editor);

    ModernStyledDialog::Result outcome;
    bool actedOnTheEditor = false;

    // The two sinks point at locals of the test, which outlive the editor. They are copied out of
    // the closure before the dialog opens, because the closure is stored in the button and is
    // destroyed with it.
    editor->plus.onClick = [editorComponent = editor.get(), sinks = std::make_pair (&outcome, &actedOnTheEditor)]
    {
        // Nothing captured is read once the dialog has returned: the callback itself may be gone.
        const auto [resultSink, actedSink] = sinks;
        // `editorComponent` is read for the last time here, as an argument. After the call, just
        // stack locals are used.
        const auto result = showModernStyledDialog (editorComponent, createSavePresetDialogOptions ({}));
        *resultSink = result;

        // The rule for callers: once the parent is gone, return without touching the component the
        // callback belonged to.
        if (result.parentDeleted)
            return;

        *actedSink = true;
    };

    // Posted before the click so that the dialog's own modal loop delivers it, which the assertion
    // confirms. Capturing `editor` by reference makes the reset clear the test's own pointer.
    juce::MessageManager::callAsync ([&editor]
    {
        ASSERT_NE (juce::Component::getCurrentlyModalComponent(), nullptr);
        editor.reset();
    });

    click (editor->plus);

    // Null proves that the deletion ran; without it the expectations below could not tell a
    // deleted editor from a cancelled dialog.
    EXPECT_EQ (editor, nullptr);
    EXPECT_TRUE (outcome.parentDeleted);
    EXPECT_FALSE (outcome.confirmed);
    EXPECT_FALSE (actedOnTheEditor);
    // The editor was the parent's one child, so 0 also means that nothing of the dialog was left
    // in the surviving window.
    EXPECT_EQ (parent->getNumChildComponents(), 0);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponentsBefore + 1);
}

TEST_F (ModernStyledDialogTest, ChildParentDeletedWhileOpenLeavesItsWindowClean)
{
    auto editor = std::make_unique<juce::Component>();
    editor->setBounds (20, 20, 400, 200);
    parent->addAndMakeVisible (*editor);

    // The parent passed here is a child component, not a desktop window: it is deleted while the
    // window around it stays open. The delete dialog has no field to wait for, so the step needs
    // no delay.
    const auto result = runDialog (editor.get(), createDeletePresetDialogOptions ("Lead"),
                                   [&editor] (CustomDialogWindow&, ModernStyledDialog&) { editor.reset(); });

    EXPECT_TRUE (result.parentDeleted);
    EXPECT_FALSE (result.confirmed);
    EXPECT_EQ (parent->getNumChildComponents(), 0);
    // The plus 1 is the fixture's window, which must survive the deletion of its child.
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponentsBefore + 1);
}

TEST_F (ModernStyledDialogTest, ParentOffTheDesktopCentresTheDialogOnTheScreen)
{
    // Never added to the desktop, so it has no on-screen place to centre over.
    juce::Component offscreen;
    offscreen.setBounds (0, 0, 300, 200);

    runDialog (&offscreen, {}, [] (CustomDialogWindow& window, ModernStyledDialog& dialog)
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        // 190 and 115 are half of the 380 x 230 dialog. The centre is taken from the user area,
        // which leaves out taskbars and the like.
        EXPECT_EQ (window.getBounds(),
                   juce::Rectangle<int> (screen.getCentreX() - 190, screen.getCentreY() - 115, 380, 230));
        click (*findButton (dialog, "OK"));
    });

    // The overlay must also be removed from a parent that was not on screen.
    EXPECT_EQ (offscreen.getNumChildComponents(), 0);
}

TEST_F (ModernStyledDialogTest, SaveDialogLayout)
{
    runDialog (parent.get(), createSavePresetDialogOptions ({}), [] (CustomDialogWindow& window, ModernStyledDialog& dialog)
    {
        EXPECT_EQ (window.getBounds().getWidth(), 380);
        EXPECT_EQ (window.getBounds().getHeight(), 260);
        EXPECT_EQ (findChild<DialogIconComponent> (dialog), nullptr) << "the icon is hidden";

        auto* caption = findLabel (dialog, "NAME: (Location : User Folder / Category)");
        ASSERT_NE (caption, nullptr);
        // The rows stack inside the same 40-pixel margins: the caption ends at 70 + 38 = 108 and
        // the field starts 5 below it, at 113.
        EXPECT_EQ (caption->getBounds(), juce::Rectangle<int> (40, 70, 300, 38));
        EXPECT_EQ (fieldOf (dialog).getBounds(), juce::Rectangle<int> (40, 113, 300, 35));
        EXPECT_EQ (fieldOf (dialog).getTextToShowWhenEmpty(), "Enter preset name...");
        // This dialog is 30 taller than the default one and its buttons sit 30 lower, at 172
        // instead of 142. Both layouts thus keep 48 pixels below the buttons: 260 - 212 and 230 -
        // 182.
        EXPECT_EQ (findButton (dialog, "CANCEL")->getBounds(), juce::Rectangle<int> (40, 172, 142, 40));
        EXPECT_EQ (findButton (dialog, "SAVE")->getBounds(), juce::Rectangle<int> (197, 172, 143, 40));

        click (closeButtonOf (dialog));
    });
}

TEST_F (ModernStyledDialogTest, DeleteDialogLayoutAndKeys)
{
    // Each key is paired with the expected value of `confirmed`.
    const std::pair<int, bool> keys[] = { { juce::KeyPress::returnKey, true }, { juce::KeyPress::escapeKey, false } };

    for (const auto& [key, confirms] : keys)
    {
        const auto result = runDialog (parent.get(), createDeletePresetDialogOptions ("Lead"),
                                       [key = key] (CustomDialogWindow& window, ModernStyledDialog& dialog)
        {
            EXPECT_EQ (window.getHeight(), 260);
            auto* icon = findChild<DialogIconComponent> (dialog);
            ASSERT_NE (icon, nullptr);
            // Centred: 160 + 30 = 190, half of the 380-pixel width.
            EXPECT_EQ (icon->getBounds(), juce::Rectangle<int> (160, 45, 60, 60));

            auto* message = findLabel (dialog, "Are you sure you want to delete \"Lead\"?");
            ASSERT_NE (message, nullptr);
            EXPECT_EQ (message->getBounds(), juce::Rectangle<int> (40, 90, 300, 74));
            EXPECT_NE (findButton (dialog, "DELETE"), nullptr);

            // Without a field the dialog has the focus from the start, so the key can be pressed
            // with no delay and no click.
            ASSERT_TRUE (dialog.hasKeyboardFocus (false));
            pressKey (dialog, juce::KeyPress (key));
        });

        EXPECT_EQ (result.confirmed, confirms);
        // Empty even when confirmed, since this dialog has no field to take text from.
        EXPECT_TRUE (result.text.isEmpty());
    }
}
