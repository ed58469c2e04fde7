// The looks of the editor's text buttons and of the "AG" toggle, read from the
// pixels of real buttons in a window driven through its own mouse path.

#include "editor/ABButtonLookAndFeel.h"
#include "editor/AutoGainButtonLookAndFeel.h"
#include "editor/LargeButtonLookAndFeel.h"
#include "editor/PresetNavButtonLookAndFeel.h"

#include "tests/ControlTestWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    constexpr int buttonWidth = 120;
    constexpr int buttonHeight = 160;

    juce::Image snapshot (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true);
    }

    /** A pixel below the bottom-left corner's curve: outside the button's fill,
        inside its shadow, which lies 2 units lower. */
    juce::Colour shadowPixel (const juce::Image& picture)
    {
        return picture.getPixelAt (3, picture.getHeight() - 1);
    }

    juce::Colour fillPixel (const juce::Image& picture)
    {
        return picture.getPixelAt (picture.getWidth() / 2, picture.getHeight() / 2);
    }
}

TEST (ButtonLookAndFeels, FillDependsOnPressAndHoverWithAShadowUnlessPressed)
{
    LargeButtonLookAndFeel large;
    PresetNavButtonLookAndFeel presetNav;
    ABButtonLookAndFeel ab;

    const juce::Colour base (0xff2a2a2a);

    for (juce::LookAndFeel* look : { static_cast<juce::LookAndFeel*> (&large), static_cast<juce::LookAndFeel*> (&presetNav),
                                     static_cast<juce::LookAndFeel*> (&ab) })
    {
        // Away from the other tests' windows: this test moves the real pointer.
        ControlTestWindow window (300, 300, { 800, 600 });
        juce::TextButton button;
        button.setLookAndFeel (look);
        button.setBounds (50, 50, buttonWidth, buttonHeight);
        // The button's own colours play no part in the face.
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
        window.addAndMakeVisible (button);

        auto picture = snapshot (button);
        EXPECT_EQ (fillPixel (picture), base) << "idle";
        EXPECT_NEAR (shadowPixel (picture).getAlpha(), 51, 6) << "black at 0.2 below the idle button";
        EXPECT_EQ (shadowPixel (picture).getRed(), 0);

        // The faint outline runs along the edges.
        const auto edge = picture.getPixelAt (buttonWidth / 2, 0);
        EXPECT_GT (edge.getRed(), base.getRed());
        EXPECT_LT (edge.getRed(), base.getRed() + 20);

        // The face asks where the pointer really is.
        window.pointAt ({ 110.0f, 130.0f });
        picture = snapshot (button);
        EXPECT_EQ (fillPixel (picture), base.brighter (0.15f)) << "hovered";
        EXPECT_NEAR (shadowPixel (picture).getAlpha(), 51, 6) << "shadow while hovered";

        window.press ({ 110.0f, 130.0f });
        picture = snapshot (button);
        EXPECT_EQ (fillPixel (picture), base.darker (0.2f)) << "pressed";
        EXPECT_LT (shadowPixel (picture).getAlpha(), 4) << "no shadow while pressed";

        window.release ({ 110.0f, 130.0f });
        window.pointAt ({ -50.0f, -50.0f });
        EXPECT_EQ (fillPixel (snapshot (button)), base) << "idle again";

        // Toggled on, the face is the same: only the text colours tell.
        button.setClickingTogglesState (true);
        button.setToggleState (true, juce::dontSendNotification);
        EXPECT_EQ (fillPixel (snapshot (button)), base);

        button.setLookAndFeel (nullptr);
    }
}

TEST (ButtonLookAndFeels, TextSizesInDesignPixels)
{
    LargeButtonLookAndFeel large;
    PresetNavButtonLookAndFeel presetNav;
    ABButtonLookAndFeel ab;
    juce::TextButton button;

    for (int height : { 10, 160, 1000 })
    {
        EXPECT_FLOAT_EQ (large.getTextButtonFont (button, height).getHeight(), 50.0f);
        EXPECT_FLOAT_EQ (presetNav.getTextButtonFont (button, height).getHeight(), 65.0f);
        EXPECT_FLOAT_EQ (ab.getTextButtonFont (button, height).getHeight(), 84.5f);
        EXPECT_FALSE (ab.getTextButtonFont (button, height).isBold());
    }
}

TEST (AutoGainLookAndFeel, FramedLabelFullWhiteWhenOnAndFortyPercentWhenOff)
{
    juce::ToggleButton button ("AG");
    button.setLookAndFeel (&AutoGainButtonLookAndFeel::getSharedInstance());
    button.setSize (137, 115);

    auto picture = snapshot (button);
    EXPECT_EQ (picture.getPixelAt (1, 57).getARGB(), 0x66ffffffu) << "frame, off";
    EXPECT_EQ (picture.getPixelAt (68, 2).getARGB(), 0x66ffffffu);
    EXPECT_EQ (picture.getPixelAt (5, 57).getAlpha(), 0) << "no fill inside the 4-unit frame";
    EXPECT_EQ (picture.getPixelAt (20, 20).getAlpha(), 0) << "no tick box";

    int maxTextAlpha = 0;

    for (int y = 30; y < 85; ++y)
        for (int x = 20; x < 117; ++x)
            maxTextAlpha = juce::jmax (maxTextAlpha, (int) picture.getPixelAt (x, y).getAlpha());

    EXPECT_EQ (maxTextAlpha, 0x66) << "the text is dimmed like the frame";

    button.setToggleState (true, juce::dontSendNotification);
    picture = snapshot (button);
    EXPECT_EQ (picture.getPixelAt (1, 57).getARGB(), 0xffffffffu) << "frame, on";
    EXPECT_EQ (picture.getPixelAt (136, 114).getARGB(), 0xffffffffu);

    maxTextAlpha = 0;

    for (int y = 30; y < 85; ++y)
        for (int x = 20; x < 117; ++x)
            maxTextAlpha = juce::jmax (maxTextAlpha, (int) picture.getPixelAt (x, y).getAlpha());

    EXPECT_EQ (maxTextAlpha, 0xff);

    button.setLookAndFeel (nullptr);
}

TEST (AutoGainLookAndFeel, OneSharedLookOutlivesEachWindowThatUsesIt)
{
    /** Stands in for an editor: its "AG" toggle takes the shared look, as every editor's does. */
    struct EditorWithToggle : public juce::Component
    {
        EditorWithToggle()
        {
            toggle.setLookAndFeel (&AutoGainButtonLookAndFeel::getSharedInstance());
            toggle.setBounds (0, 0, 137, 115);
            addAndMakeVisible (toggle);
            setSize (200, 200);
            addToDesktop (0);
            setVisible (true);
        }

        juce::ToggleButton toggle { "AG" };
    };

    auto first = std::make_unique<EditorWithToggle>();
    auto second = std::make_unique<EditorWithToggle>();

    auto* look = &first->toggle.getLookAndFeel();
    EXPECT_EQ (look, &second->toggle.getLookAndFeel());
    EXPECT_EQ (look, &AutoGainButtonLookAndFeel::getSharedInstance());

    first.reset();
    ControlTestWindow::pump (50);

    EXPECT_EQ (&second->toggle.getLookAndFeel(), look);
    const auto picture = snapshot (second->toggle);
    EXPECT_EQ (picture.getPixelAt (1, 57).getARGB(), 0x66ffffffu);

    second.reset();

    // A later window gets the same, still living, object.
    EditorWithToggle third;
    EXPECT_EQ (&third.toggle.getLookAndFeel(), look);
    EXPECT_EQ (snapshot (third.toggle).getPixelAt (1, 57).getARGB(), 0x66ffffffu);
}
