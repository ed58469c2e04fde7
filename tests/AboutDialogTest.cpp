// The about box shown as the editor shows it: over a dimming layer in a window on the
// test display, driven by real mouse and key events.

#include "editor/AboutDialog.h"
#include "editor/DimmingOverlay.h"
#include "tests/WindowDriver.h"

#include <gtest/gtest.h>

#include <memory>

using namespace WindowDriver;

namespace
{
// The window is this size times the scale: at 1/6 it is 636 by 306 pixels, which leaves only 13
// pixels above the 280 pixel high box.
constexpr int designWidth = 3818;
constexpr int designHeight = 1835;

/** The editor's window at a scale, with the about box and its dimming layer wired as the editor wires them. */
class AboutBoxFixture
{
public:
    explicit AboutBoxFixture (double scale)
        : window (juce::Rectangle<int> (40, 40, juce::roundToInt (designWidth * scale),
                                        juce::roundToInt (designHeight * scale)))
    {
        // Hiding the layer is the job of this callback, not of the box, so a box that closed
        // without calling it would leave the layer up and isClosed() false.
        about.onClose = [this, safeWindow = juce::Component::SafePointer<juce::Component> (&window)]
        {
            // Counted before the window check, so every call shows up in the tests, even one that
            // comes when the window is gone.
            ++closes;

            if (safeWindow != nullptr)
                overlay.setVisible (false);
        };

        // Replaces the link's action, so a click records the address here and starts no browser.
        website().openUrl = [this] (const juce::URL& url) { opened.add (url.toString (false)); };

        pump (20);
    }

    // The layer is shown first and the box second, because the box has to end up in front of the
    // layer that covers the whole window.
    void open()
    {
        overlay.showOver (window);
        about.showCentredIn (window);
    }

    // Both lookups dereference the result unchecked, so the box must already own these children
    // once it is constructed; the fixture's constructor relies on that.
    AboutDialog::WebsiteLabel& website() { return *findChild<AboutDialog::WebsiteLabel> (about); }
    AboutDialog::CloseButton& cross() { return *findChild<AboutDialog::CloseButton> (about); }

    // Not the opposite of isClosed(): with only one of the two visible both return false, so a
    // layer left behind fails either check.
    bool isOpen() const { return about.isVisible() && overlay.isVisible(); }
    bool isClosed() const { return ! about.isVisible() && ! overlay.isVisible(); }

    // Members are destroyed in reverse order, so the box goes before the layer its callback hides,
    // and both go before the window that holds them.
    TestWindow window;
    DimmingOverlay overlay;
    AboutDialog about;
    int closes = 0;
    juce::StringArray opened;
};

juce::Colour pixelOf (juce::Component& component, juce::Point<int> point)
{
    // Paints the component afresh on each call at scale 1, so the point is in the component's own
    // coordinates and the colour shows its state at that moment.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f).getPixelAt (point.x, point.y);
}
} // namespace

TEST (AboutDialog, KeepsItsSizeInTheMiddleAtEveryEditorScale)
{
    for (const auto scale : { 1.0 / 6.0, 0.5 })
    {
        SCOPED_TRACE (scale);
        AboutBoxFixture box (scale);
        box.open();

        const auto w = box.window.getWidth();
        const auto h = box.window.getHeight();
        // The box keeps its pixel size whatever the scale. At 1/6 its corner is (93, 13); at 0.5
        // the width is 1909 and (1909 - 450) / 2 truncates to 729.
        EXPECT_EQ (box.about.getBounds(), juce::Rectangle<int> ((w - 450) / 2, (h - 280) / 2, 450, 280));
        EXPECT_EQ (box.overlay.getBounds(), box.window.getLocalBounds());
        EXPECT_TRUE (box.about.isAlwaysOnTop());
        EXPECT_TRUE (box.overlay.isAlwaysOnTop());
        // A higher child index is nearer the front. Both are always on top, so that flag alone
        // does not settle which covers the other.
        EXPECT_GT (box.window.getIndexOfChildComponent (&box.about), box.window.getIndexOfChildComponent (&box.overlay));
        EXPECT_TRUE (box.about.hasKeyboardFocus (false));

        EXPECT_EQ (box.cross().getBounds(), juce::Rectangle<int> (415, 10, 25, 25));
        EXPECT_EQ (box.website().getBounds(), juce::Rectangle<int> (105, 65, 250, 22));
        EXPECT_EQ (box.website().getText(), "kestrelmoor.com");
    }
}

TEST (AboutDialog, EscapeClosesWhateverTheModifiers)
{
    for (const auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::shiftModifier),
                             juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) })
    {
        SCOPED_TRACE (mods.getRawFlags());
        AboutBoxFixture box (1.0 / 6.0);
        box.open();

        EXPECT_TRUE (pressKey (box.about, juce::KeyPress (juce::KeyPress::escapeKey, mods, 0)));
        EXPECT_TRUE (box.isClosed());
        EXPECT_EQ (box.closes, 1);
        // The box must consume Escape; a key it leaves unhandled travels on to its parent, the
        // window, which would list it here.
        EXPECT_TRUE (box.window.keysReceived.isEmpty());
    }
}

TEST (AboutDialog, OtherKeysPassToTheEditor)
{
    AboutBoxFixture box (1.0 / 6.0);
    box.open();

    pressKey (box.about, juce::KeyPress ('a', {}, 'a'));

    EXPECT_TRUE (box.isOpen());
    ASSERT_EQ (box.window.keysReceived.size(), 1);
    EXPECT_EQ (box.window.keysReceived[0].getKeyCode(), 'a');
}

TEST (AboutDialog, ClicksOnThePanelOrTheCrossClose)
{
    // Points are in the box's own coordinates; (427, 22) is the middle of the 25 pixel cross at
    // (415, 10).
    const std::pair<const char*, juce::Point<int>> places[] = {
        { "ABOUT", { 80, 25 } },
        { "version line", { 330, 28 } },
        { "empty panel", { 225, 200 } },
        { "close cross", { 427, 22 } },
    };

    for (const auto& [what, where] : places)
    {
        SCOPED_TRACE (what);
        AboutBoxFixture box (1.0 / 6.0);
        box.open();

        click (box.about, where);

        EXPECT_TRUE (box.isClosed());
        // Exactly one: the cross lies on the panel, so a click handled by both would count twice.
        EXPECT_EQ (box.closes, 1);
    }
}

TEST (AboutDialog, WebLinkOpensTheSiteOverHttpsAndStaysOpen)
{
    AboutBoxFixture box (1.0 / 6.0);
    box.open();

    click (box.website());

    // The link lies on the panel too, but a click on it must not also count as a panel click,
    // which would close the box.
    EXPECT_TRUE (box.isOpen());
    EXPECT_EQ (box.opened, juce::StringArray ("https://kestrelmoor.com"));
    EXPECT_EQ (AboutDialog::getWebsiteUrl().toString (true), "https://kestrelmoor.com");
    EXPECT_EQ (box.website().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (AboutDialog, ClickOnTheDimmedEditorDoesNothing)
{
    AboutBoxFixture box (1.0 / 6.0);
    box.open();

    // At this scale the box starts at (93, 13), so (5, 5) hits the dimming layer and not the
    // panel.
    click (box.window, { 5, 5 });

    EXPECT_TRUE (box.isOpen());
    EXPECT_EQ (box.closes, 0);
}

TEST (AboutDialog, ShownAgainAfterClosing)
{
    AboutBoxFixture box (1.0 / 6.0);
    box.open();
    pressKey (box.about, juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (box.isClosed());

    box.open();

    EXPECT_TRUE (box.isOpen());
    EXPECT_TRUE (box.about.hasKeyboardFocus (false));
    pressKey (box.about, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (box.isClosed());
    // The same box is closed twice, so the count also shows that the callback survives the first
    // closing.
    EXPECT_EQ (box.closes, 2);
}

TEST (AboutDialog, CrossAndLinkLightUpUnderTheMouse)
{
    AboutBoxFixture box (1.0 / 6.0);
    box.open();
    const juce::Point<int> crossCentre (427, 22);
    const juce::Point<int> onOneStroke (424, 19); // half way along one arm, clear of the crossing

    const auto dim = pixelOf (box.about, onOneStroke);
    moveMouse (box.about, crossCentre);
    const auto lit = pixelOf (box.about, onOneStroke);
    moveMouse (box.about, { 225, 200 });
    const auto dimAgain = pixelOf (box.about, onOneStroke);

    // Grey at 0.7 and white at 0.9 over the panel's 0x2a.
    EXPECT_NEAR (dim.getRed(), 0x80 * 0.7 + 0x2a * 0.3, 4);
    // The blends come to about 102 dim and 234 lit, so a tolerance of 4 allows for rounding
    // without confusing the two.
    EXPECT_NEAR (lit.getRed(), 0xff * 0.9 + 0x2a * 0.1, 4);
    EXPECT_EQ (dimAgain, dim);

    moveMouse (box.website(), { 5, 11 });
    EXPECT_EQ (box.website().findColour (juce::Label::textColourId), juce::Colour (0xffffaa66));
    moveMouse (box.about, { 225, 200 });
    EXPECT_EQ (box.website().findColour (juce::Label::textColourId), juce::Colour (0xffff9944));
}

TEST (AboutDialog, VersionLineEndsEightyPixelsFromTheRight)
{
    AboutBoxFixture box (1.0 / 6.0);
    box.open();
    const auto image = box.about.createComponentSnapshot (box.about.getLocalBounds(), true, 1.0f);

    int rightmostText = -1;

    // Panel grey 0x2a has a brightness near 0.16, so the 0.6 threshold picks out only bright text
    // pixels. If none is found, the result stays -1 and the first check fails.
    for (int y = 18; y < 43; ++y)
        for (int x = 200; x < 450; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.6f && x < 400) // left of the close cross
                rightmostText = juce::jmax (rightmostText, x);

    // The last bright column must be 366 to 369: the text ends at 370, less a few pixels for the
    // blank edge of the last glyph.
    EXPECT_GE (rightmostText, 450 - 84);
    EXPECT_LT (rightmostText, 450 - 80);
}

TEST (AboutDialog, TakesTheFocusOnceItIsShowing)
{
    // A window built before it is put on the screen, as a host may build one.
    juce::Component window;
    window.setBounds (40, 40, 900, 450);
    // Visible is not yet showing: without a native window behind it, no component inside can take
    // the keyboard focus.
    window.setVisible (true);
    AboutDialog about;
    about.showCentredIn (window);
    EXPECT_FALSE (about.hasKeyboardFocus (false));

    window.addToDesktop (0);
    EXPECT_TRUE (about.isShowing());
    EXPECT_TRUE (about.hasKeyboardFocus (false)) << "focus follows as the window reaches the screen";

    about.setVisible (false);
    EXPECT_FALSE (about.hasKeyboardFocus (false));
    about.setVisible (true);
    EXPECT_TRUE (about.hasKeyboardFocus (false)) << "and each time the box is shown again";

    window.removeChildComponent (&about);
    window.removeFromDesktop();
    pump (20);
}
