// Renders the dialogs and the about box as they appear on screen and checks the colours
// the design fixes. Set ZELVARON_SNAPSHOT_DIR to a folder to keep the pictures as PNGs.

#include "editor/AboutDialog.h"
#include "editor/DimmingOverlay.h"
#include "presets/CustomDialogWindow.h"
#include "presets/ModernStyledDialog.h"
#include "presets/PresetDialogOptions.h"
#include "tests/WindowDriver.h"

#include <gtest/gtest.h>

using namespace WindowDriver;

namespace
{
// An opaque colour with three different channels, so that the dimmed result can be computed and a
// swapped channel would show.
const juce::Colour editorColour (0xff607080);

juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

// Compares red, green and blue separately and leaves alpha out. The tolerance is in steps of 255
// and absorbs rounding from blending.
void expectColour (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2)
{
    const auto actual = image.getPixelAt (x, y);
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << "at " << x << ", " << y;
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << "at " << x << ", " << y;
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << "at " << x << ", " << y;
}

/** Shows the dialog over a window, lets `prepare` set it up, then renders the dialog and the dimmed window. */
void renderDialog (const juce::String& name, ModernStyledDialog::Options options,
                   std::function<void (ModernStyledDialog&)> prepare, int delayMs)
{
    TestWindow editor ({ 100, 100, 636, 306 }, editorColour);
    pump (20);

    // Scheduled before the dialog is shown, because the code inside needs the dialog open and
    // finally closes it. It captures by reference, so it relies on showModernStyledDialog not
    // returning until it has run.
    juce::Timer::callAfterDelay (delayMs, [&]
    {
        auto* window = dynamic_cast<CustomDialogWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (window, nullptr);
        auto& dialog = *dynamic_cast<ModernStyledDialog*> (window->getContent());
        prepare (dialog);

        const auto picture = snapshot (*window);
        saveSnapshot (picture, name);
        expectColour (picture, 5, 5, juce::Colour::fromRGB (56, 56, 56));      // title band
        expectColour (picture, 10, 150, juce::Colour::fromRGB (28, 28, 28));   // body
        expectColour (picture, 100, 45, juce::Colour::fromRGB (26, 26, 26));   // rule under the band

        const auto dimmed = snapshot (editor);
        // Black at 0.6 leaves 40 percent of each channel: 96, 112 and 128 become about 38, 45 and
        // 51.
        expectColour (dimmed, 5, 5, editorColour.interpolatedWith (juce::Colours::black, 0.6f));

        // The two windows as the screen shows them: the dialog over the dimmed editor.
        auto composite = dimmed.createCopy();
        {
            juce::Graphics g (composite);
            // Both positions are on the screen, so their difference is where the dialog lies
            // within the editor's picture.
            const auto offset = window->getScreenPosition() - editor.getScreenPosition();
            g.drawImageAt (picture, offset.x, offset.y);
        }
        saveSnapshot (composite, name + "-over-editor");

        // Comes last, since it ends the modal state and the window and dialog must not be used
        // afterwards.
        window->exitModalState (0);
    });

    showModernStyledDialog (&editor, std::move (options));
}
} // namespace

TEST (DialogSnapshots, DefaultDialog)
{
    renderDialog ("dialog-defaults", {}, [] (ModernStyledDialog&) {}, 10);
}

TEST (DialogSnapshots, SaveDialogWithPlaceholder)
{
    renderDialog ("save-dialog-empty", createSavePresetDialogOptions ({}), [] (ModernStyledDialog&) {}, 10);
}

TEST (DialogSnapshots, SaveDialogTypedWithSaveHovered)
{
    renderDialog ("save-dialog-typed", createSavePresetDialogOptions ({}), [] (ModernStyledDialog& dialog)
    {
        // The text goes in before the pointer moves, so the picture shows the typed name together
        // with the hovered button.
        typeText (dialog, "Warm Bus");
        moveMouse (*findButton (dialog, "SAVE"), { 70, 20 });
    }, 100);
}

TEST (DialogSnapshots, DeleteDialogWithCloseHovered)
{
    // The name contains double quotes, so the picture shows how the message displays them.
    renderDialog ("delete-dialog", createDeletePresetDialogOptions ("Big \"Lead\" Pad"), [] (ModernStyledDialog& dialog)
    {
        moveMouse (*findButton (dialog, {}), { 15, 15 });
    }, 10);
}

TEST (DialogSnapshots, AboutBoxOverTheDimmedEditor)
{
    TestWindow editor ({ 100, 100, 636, 306 }, editorColour);
    DimmingOverlay overlay;
    AboutDialog about;
    // The overlay is shown first so that the about box ends up in front of it and keeps its own
    // colours; the two colour checks below depend on that order.
    overlay.showOver (editor);
    about.showCentredIn (editor);
    pump (20);

    const auto picture = snapshot (editor);
    saveSnapshot (picture, "about-box");
    saveSnapshot (snapshot (about), "about-box-alone");

    // This overlay dims by half, not by the dialogs' 0.6: 96, 112 and 128 become about 48, 56 and
    // 64.
    expectColour (picture, 5, 5, editorColour.interpolatedWith (juce::Colours::black, 0.5f));
    // The box is positioned inside the editor, so its own position is added to reach a point on
    // its face in the editor's picture.
    expectColour (picture, about.getX() + 225, about.getY() + 200, juce::Colour (0xff2a2a2a));
}
