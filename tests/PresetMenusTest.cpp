// The preset selector bar, its category menu and preset list as real desktop
// windows under the virtual display, driven through the windows' own peers
// (and, where the framework must see a press on no window of its own, xdotool).

#include "presets/FavoritesManager.h"
#include "presets/ModernPresetSelector.h"
#include "tests/ScopedChildProcess.h"
#include "tests/WindowDriver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace
{
// The editor is laid out at this size and then scaled. Tests choose a window width and divide it
// by designWidth: 954 gives a factor of about 0.25 and a window roughly 458 high.
constexpr int designWidth = 3818;
constexpr int designHeight = 1835;
// The bar spans x 1090 to 1905 and y 70 to 230 in design units; the test at two scales relies on
// the left edge 1090 and the bottom 230.
const juce::Rectangle<int> barDesignArea { 1090, 70, 815, 160 };
// The 40 pixels left of the editor leave a strip in which outsideEverything finds its point.
const juce::Point<int> editorPosition { 40, 30 };
// The real pointer is parked here, to the right of and below the default-sized editor, so that it
// causes no hover of its own.
const juce::Point<int> restingPointer { 1270, 1010 };

using WindowDriver::pump;
using WindowDriver::waitUntil;

/** Stands in for the plug-in window: the bar sits in a holder at its design
    rectangle, scaled like every child of the editor, and dims the whole window. */
struct TestEditor : public juce::Component
{
    explicit TestEditor (float scale)
    {
        setSize ((int) ((float) designWidth * scale), (int) ((float) designHeight * scale));
        holder.addAndMakeVisible (bar);
        addAndMakeVisible (holder);
        holder.setBounds (barDesignArea);
        // The transform scales the holder's position along with its size, so the design rectangle
        // goes in unscaled. At the default scale x 1090 lands near 272, while the bar itself still
        // believes it is 815 by 160.
        holder.setTransform (juce::AffineTransform::scale (scale));
        bar.setBounds (holder.getLocalBounds());
        bar.overlayParent = this;
    }

    void paint (juce::Graphics& g) override
    {
        if (backdrop.isValid())
            g.drawImage (backdrop, getLocalBounds().toFloat());
        else
            g.fillAll (baseColour);
    }

    static inline const juce::Colour baseColour { 0xff5a6470 };

    /** A picture of the real window (the art generator's composite) named by
        ZELVARON_MENU_BACKDROP, drawn instead of the plain colour when given. */
    const juce::Image backdrop = juce::ImageFileFormat::loadFrom (
        juce::File (juce::SystemStats::getEnvironmentVariable ("ZELVARON_MENU_BACKDROP", "/nonexistent")));
    juce::Component holder;
    ModernPresetSelector bar;
};

// Fills the three parallel lists, in which the same index means the same preset. Ids run on from
// firstId: makeRow ("User", 3, 2) gives "User 1" to "User 3" with ids 2, 3 and 4. Callers choose
// firstId so that ids do not repeat between rows. Without a folder the files are empty.
PresetCategory makeRow (const juce::String& name, int count, int firstId, const juce::File& folder = {})
{
    PresetCategory row;
    row.name = name;

    for (int i = 0; i < count; ++i)
    {
        const auto presetName = name + " " + juce::String (i + 1);
        row.presetNames.add (presetName);
        row.presetIds.push_back (firstId + i);
        row.presetFiles.push_back (folder == juce::File() ? juce::File() : folder.getChildFile (presetName + ".zqpreset"));
    }

    return row;
}

/** `rows` rows of one preset each, ids counted from 0. */
std::vector<PresetCategory> singlePresetRows (int rows)
{
    std::vector<PresetCategory> model;

    for (int i = 0; i < rows; ++i)
        model.push_back (makeRow ("Row " + juce::String (i), 1, i));

    return model;
}

// A peer expects positions relative to its own window, while the tests calculate in screen
// coordinates.
juce::Point<float> peerPosition (juce::Component& window, juce::Point<int> screen)
{
    return window.getLocalPoint (nullptr, screen).toFloat();
}

// Hands the event straight to the window's peer, wherever the real pointer is. The modifiers give
// the button state after the event: the left button set means a press or a drag, and none after a
// press means the release. A missing peer fails the test but returns from this helper alone, so
// the caller carries on.
void sendMouse (juce::Component& window, juce::Point<int> screen, juce::ModifierKeys mods)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peerPosition (window, screen), mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

void moveMouse (juce::Component& window, juce::Point<int> screen)
{
    sendMouse (window, screen, {});
}

// Moves first, so that the window has its hover state before the press, as with a real pointer.
void click (juce::Component& window, juce::Point<int> screen)
{
    // The press may close the window (or the whole editor) before the release.
    juce::Component::SafePointer<juce::Component> target (&window);
    moveMouse (window, screen);
    sendMouse (window, screen, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));

    // A window that was deleted clears the safe pointer, and one taken off the desktop has no
    // peer. Either way nothing is left to receive the release, so WindowDriver delivers it at the
    // same screen point.
    if (target != nullptr && target->getPeer() != nullptr)
        sendMouse (*target, screen, {});
    else
        WindowDriver::releaseWhereAWindowWent (screen);
}

// Imitates a notched wheel, neither smooth nor inertial. A negative deltaY moves towards the end
// of the list. The window must be on the desktop, since its peer is used unchecked.
void wheel (juce::Component& window, juce::Point<int> screen, float deltaY)
{
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, peerPosition (window, screen),
                                        juce::Time::currentTimeMillis(), details);
}

/** Sends a key to the window that has the keyboard focus, as typing would; returns whether it was used. */
bool pressKey (int keyCode)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // No focus and an unused key both give false. A test that expects false should therefore have
    // made sure of the focus beforehand.
    if (focused == nullptr || focused->getPeer() == nullptr)
        return false;

    return focused->getPeer()->handleKeyPress (juce::KeyPress (keyCode));
}

bool xdotool (const juce::String& arguments)
{
    // The arguments are split at spaces with no quoting, so an argument that contains a space
    // cannot be passed.
    auto command = juce::StringArray::fromTokens (arguments, " ", "");
    command.insert (0, "xdotool");
    ScopedChildProcess process;
    return process.start (command, 0) && process.getExitCode() == 0;
}

// Counts the desktop's windows before the editor exists and compares against that baseline: one
// more for the editor, two with the menu, three with the list. Tests call openEditor first and
// then openMenu.
class PresetMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::Desktop::setMousePosition (restingPointer);
        pump (20);
        baseline = juce::Desktop::getInstance().getNumComponents();
    }

    void TearDown() override
    {
        // The editor goes first and the message loop runs after it, so a callback that outlived
        // its window fires here and not in the next test. The count then shows whether destroying
        // the editor took the menu and list windows with it.
        editor.reset();
        pump (30);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), baseline) << "a window stayed on the desktop";
        folder.deleteRecursively();
    }

    void openEditor (float scale = 954.0f / (float) designWidth)
    {
        editor = std::make_unique<TestEditor> (scale);
        editor->setTopLeftPosition (editorPosition);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // A failed assertion inside a helper returns from the helper and does not stop the test
        // that called it.
        ASSERT_TRUE (waitUntil ([this] { return editor->isShowing(); }));
        pump (30);
    }

    ModernPresetSelector& bar()           { return editor->bar; }
    // Usable once the first showMenu has created the menu. It stays valid after hideMenu, because
    // the bar hides the menu and keeps it for the next opening.
    ModernPresetMenu& menu()              { return *editor->bar.menu; }
    PresetSubMenu& list()                 { return *editor->bar.menu->subMenu; }

    /** Opens the menu; when the model has a current preset, also waits for its list. */
    void openMenu (const std::vector<PresetCategory>& model, int currentId = -1)
    {
        // The model and the current id must be in place before showMenu, which builds the menu
        // from the bar's values.
        bar().categories = model;
        bar().currentPresetId = currentId;
        bar().showMenu();
        ASSERT_TRUE (waitUntil ([this] { return bar().menu != nullptr && menu().isShowing(); }));

        // The default id of -1 stands for no current preset. No list opens by itself then, so
        // there is none to wait for.
        if (currentId >= 0)
        {
            ASSERT_TRUE (waitUntil ([this] { return list().isShowing(); }));
        }

        pump (40);
    }

    // The header is 36 pixels high, a row 38 and half a row 19. Row 1 of an unscrolled menu is
    // therefore clicked 36 + 38 + 19 = 93 pixels below the menu's top. The offset moves a row up
    // as the menu scrolls; the caller must pick a row that is in view.
    juce::Point<int> rowCentre (int row)
    {
        return menu().getScreenPosition() + juce::Point<int> (100, 36 + 38 * row + 19 - menu().getScrollOffset());
    }

    // A margin of 7, items of 32 and half an item of 16: item 2 of an unscrolled list lies 7 + 64
    // + 16 = 87 pixels below the top.
    juce::Point<int> itemCentre (int index)
    {
        return list().getScreenPosition() + juce::Point<int> (100, 7 + 32 * index + 16 - list().getScrollOffset());
    }

    // The scroll bar takes 10 pixels from the right, and the heart moves left with the remaining
    // width. In a list 270 wide its centre is at x 223 without the bar and at 213 with it.
    juce::Point<int> heartCentre (int index)
    {
        const auto w = list().getWidth() - (list().isScrollBarShown() ? 10 : 0);
        return list().getScreenPosition() + juce::Point<int> (w - 47, 7 + 32 * index + 16 - list().getScrollOffset());
    }

    // Left of the editor, whose x is 40, and 60 pixels below its bottom edge, so neither the
    // editor nor the menu under the bar lies there.
    juce::Point<int> outsideEverything() const
    {
        return { 8, editorPosition.y + editor->getHeight() + 60 };
    }

    // The menu object survives a close, so being hidden is enough for it. The veil must be gone
    // and the bar's timer stopped. The list is not looked at here; tests check that separately.
    bool menuIsClosed()
    {
        return bar().getOverlay() == nullptr && (bar().menu == nullptr || ! menu().isVisible())
            && ! bar().isTimerRunning();
    }

    int baseline = 0;
    std::unique_ptr<TestEditor> editor;
    juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("menu-presets");
};

//==============================================================================
TEST_F (PresetMenus, MenuHeightAndScrollBarFollowTheRowCount)
{
    // The height is 50 + 38 per row, at most 350: one row gives 88, seven give 316, and eight
    // would need 354. The scroll bar follows a different sum: the rows have 350 - 36 = 314 pixels,
    // which holds eight rows (304) but not nine (342). So eight rows are capped and still need no
    // bar.
    struct Case { int rows; int height; bool scrollBar; };

    openEditor();

    for (const auto& c : { Case { 1, 88, false }, Case { 7, 316, false }, Case { 8, 350, false }, Case { 9, 350, true } })
    {
        SCOPED_TRACE (c.rows);
        openMenu (singlePresetRows (c.rows));
        EXPECT_EQ (menu().getWidth(), 270);
        EXPECT_EQ (menu().getHeight(), c.height);
        EXPECT_EQ (menu().isScrollBarShown(), c.scrollBar);
        bar().hideMenu();
        EXPECT_TRUE (menuIsClosed());
    }
}

TEST_F (PresetMenus, ListHeightAndScrollBarFollowTheItemCount)
{
    // The height is 14 + 32 per item, at most 300. Eight items need 270; nine need 302, two pixels
    // too many, so the height is capped and the bar appears.
    struct Case { int items; int height; bool scrollBar; };

    openEditor();

    for (const auto& c : { Case { 1, 46, false }, Case { 8, 270, false }, Case { 9, 300, true } })
    {
        SCOPED_TRACE (c.items);
        // "Solo" holds id 0 and "User" starts at 1, so current id 1 must open the second row.
        openMenu ({ makeRow ("Solo", 1, 0), makeRow ("User", c.items, 1) }, 1);
        EXPECT_EQ (menu().openRow, 1);
        EXPECT_EQ (list().getWidth(), 270);
        EXPECT_EQ (list().getHeight(), c.height);
        EXPECT_EQ (list().isScrollBarShown(), c.scrollBar);
        bar().hideMenu();
        EXPECT_TRUE (menuIsClosed());
        EXPECT_FALSE (list().isOnDesktop());
    }
}

TEST_F (PresetMenus, CurrentPresetFarDownIsScrolledIntoViewAndSelected)
{
    openEditor();
    // Ids run from 0 to 19, so the current preset is the last item. With the lower margin the
    // content is 654 high and could scroll by 354. The expected 647 - 300 = 347 shows that the
    // list moves just far enough for the item's bottom to be seen.
    openMenu ({ makeRow ("User", 20, 0) }, 19);

    // The last item's bottom, 7 + 20 * 32, lies on the window's bottom edge.
    EXPECT_EQ (list().getScrollOffset(), 7 + 20 * 32 - 300);
    EXPECT_EQ (list().getSelectedIndex(), 19);
}

// The parameter is the editor's scale factor.
class PresetMenusAtScale : public PresetMenus, public ::testing::WithParamInterface<float>
{
};

TEST_P (PresetMenusAtScale, MenuOpensBelowTheBarAndListBesideTheOpenRow)
{
    const auto scale = GetParam();
    openEditor (scale);
    openMenu ({ makeRow ("Alpha", 1, 0), makeRow ("Beta", 1, 1), makeRow ("User", 3, 2) }, 3);

    const auto barOnScreen = bar().getScreenBounds();
    // The bar's edges are scaled and rounded to whole pixels, hence the tolerance of one. The
    // positions further down start from the bar's real screen bounds and must match exactly.
    EXPECT_NEAR (barOnScreen.getX(), editorPosition.x + 1090.0f * scale, 1.0f);
    EXPECT_NEAR (barOnScreen.getBottom(), editorPosition.y + 230.0f * scale, 1.0f);

    const auto menuOnScreen = menu().getScreenBounds();
    EXPECT_EQ (menuOnScreen.getPosition(), juce::Point<int> (barOnScreen.getX(), barOnScreen.getBottom() + 5));

    ASSERT_EQ (menu().openRow, 2);
    // Row height and header stay at 38 and 36 pixels at both scales, so the menu does not shrink
    // or grow with the editor. The list starts 7 pixels above the open row, which brings its first
    // item, after the top margin, level with that row.
    const auto rowTop = menuOnScreen.getY() + 36 + 38 * 2;
    EXPECT_EQ (list().getScreenPosition(), juce::Point<int> (menuOnScreen.getRight() + 5, rowTop - 7));
}

// One window smaller than the default and one larger, with factors of about 0.17 and 0.37.
INSTANTIATE_TEST_SUITE_P (TwoEditorScales, PresetMenusAtScale,
                          ::testing::Values (636.0f / (float) designWidth, 1400.0f / (float) designWidth));

//==============================================================================
TEST_F (PresetMenus, ArrowKeysInTheCategoryList)
{
    openEditor();
    openMenu ({ makeRow ("Alpha", 2, 0), makeRow ("Beta", 2, 2), makeRow ("Gamma", 2, 4), makeRow ("Delta", 2, 6) });
    // Keys go to whichever component has the focus, so the presses below mean something only if
    // the menu has it.
    ASSERT_TRUE (menu().hasKeyboardFocus (false));

    // Hover a row, then leave the menu: neither hover nor selection remains.
    moveMouse (menu(), rowCentre (2));
    EXPECT_EQ (menu().getHoveredRow(), 2);
    // The event goes to the editor's window, which makes the mouse leave the menu.
    moveMouse (*editor, outsideEverything());
    ASSERT_EQ (menu().getHoveredRow(), -1);
    ASSERT_EQ (menu().getSelectedRow(), -1);

    EXPECT_TRUE (pressKey (juce::KeyPress::upKey));
    EXPECT_EQ (menu().getSelectedRow(), 0) << "Up with nothing selected selects the first row without moving";

    // Clears the selection that Up has just made: the hover takes over from the keyboard, and
    // leaving the menu drops the hover too.
    moveMouse (menu(), rowCentre (3));
    moveMouse (*editor, outsideEverything());
    EXPECT_TRUE (pressKey (juce::KeyPress::downKey));
    EXPECT_EQ (menu().getSelectedRow(), 0) << "Down with nothing selected selects the first row";

    // From row 0 three presses reach row 3, the last one. The fourth must be accepted without
    // wrapping round to the top.
    EXPECT_TRUE (pressKey (juce::KeyPress::downKey));
    EXPECT_TRUE (pressKey (juce::KeyPress::downKey));
    EXPECT_TRUE (pressKey (juce::KeyPress::downKey));
    EXPECT_TRUE (pressKey (juce::KeyPress::downKey));
    EXPECT_EQ (menu().getSelectedRow(), 3) << "Down stops at the last row";

    // A row is either hovered or selected by the keyboard, not both: Down starts at hovered row 1,
    // selects row 2 and clears the hover.
    moveMouse (menu(), rowCentre (1));
    EXPECT_TRUE (pressKey (juce::KeyPress::downKey));
    EXPECT_EQ (menu().getSelectedRow(), 2) << "Down starts from the hovered row";
    EXPECT_EQ (menu().getHoveredRow(), -1);

    // With no list open, Left is consumed but changes nothing.
    EXPECT_TRUE (pressKey (juce::KeyPress::leftKey));
    EXPECT_EQ (menu().getSelectedRow(), 2);
    EXPECT_EQ (menu().openRow, -1);
    EXPECT_FALSE (pressKey (juce::KeyPress::returnKey)) << "Return is left to others";
    EXPECT_TRUE (menu().isVisible());
}

TEST_F (PresetMenus, RightOpensAListAndLeftComesBackToItsCategory)
{
    openEditor();
    openMenu ({ makeRow ("Alpha", 2, 0), makeRow ("Beta", 3, 2), makeRow ("Gamma", 2, 5) });

    // Open a row by clicking it; Right on that open row changes nothing.
    click (menu(), rowCentre (1));
    ASSERT_TRUE (waitUntil ([this] { return list().isShowing(); }));
    ASSERT_EQ (menu().openRow, 1);
    ASSERT_TRUE (menu().hasKeyboardFocus (false));
    EXPECT_TRUE (pressKey (juce::KeyPress::rightKey));
    EXPECT_TRUE (menu().hasKeyboardFocus (false)) << "Right on the open row must not move the focus";
    EXPECT_EQ (menu().openRow, 1);

    EXPECT_TRUE (pressKey (juce::KeyPress::downKey));
    // Right on a row that is not open shows its list and also moves the focus there, unlike the
    // click above, which left the focus in the menu.
    EXPECT_TRUE (pressKey (juce::KeyPress::rightKey));
    ASSERT_EQ (menu().openRow, 2);
    ASSERT_TRUE (list().hasKeyboardFocus (false));
    EXPECT_EQ (list().getSelectedIndex(), 0);
    // The same list window showed Beta a moment ago, so its first item proves that the contents
    // were replaced.
    EXPECT_EQ (list().getItems().front().name, "Gamma 1");

    EXPECT_TRUE (pressKey (juce::KeyPress::downKey));
    EXPECT_EQ (list().getSelectedIndex(), 1);

    // Left hides the list, hands the focus back and selects the row the list belonged to, so the
    // arrow keys go on from there.
    EXPECT_TRUE (pressKey (juce::KeyPress::leftKey));
    EXPECT_FALSE (list().isVisible());
    EXPECT_EQ (menu().openRow, -1);
    EXPECT_TRUE (menu().hasKeyboardFocus (false));
    EXPECT_EQ (menu().getSelectedRow(), 2);

    // The first mouse move after Left leaves the keyboard selection alone; the next one takes over.
    moveMouse (menu(), rowCentre (0));
    EXPECT_EQ (menu().getSelectedRow(), 2);
    moveMouse (menu(), rowCentre (0) + juce::Point<int> (0, 3));
    EXPECT_EQ (menu().getSelectedRow(), -1);
    EXPECT_EQ (menu().getHoveredRow(), 0);
}

TEST_F (PresetMenus, ReturnChoosesTheCurrentPresetAgainAndRightDoesNot)
{
    openEditor();
    int picks = 0, pickedId = -1;
    bar().onPresetSelected = [&] (int id) { ++picks; pickedId = id; };

    // Beta holds ids 2 to 4, so id 3 is its second item, index 1. The menu opens with that list
    // visible beside it but keeps the keyboard focus itself.
    openMenu ({ makeRow ("Alpha", 2, 0), makeRow ("Beta", 3, 2) }, 3);
    ASSERT_EQ (menu().openRow, 1);
    EXPECT_EQ (list().getSelectedIndex(), 1);
    ASSERT_TRUE (menu().hasKeyboardFocus (false));

    // Into the current category's list by the keyboard: up to Alpha and back.
    EXPECT_TRUE (pressKey (juce::KeyPress::upKey));
    EXPECT_TRUE (pressKey (juce::KeyPress::rightKey));
    ASSERT_EQ (menu().openRow, 0);
    EXPECT_TRUE (pressKey (juce::KeyPress::leftKey));
    EXPECT_TRUE (pressKey (juce::KeyPress::downKey));
    EXPECT_TRUE (pressKey (juce::KeyPress::rightKey));
    ASSERT_EQ (menu().openRow, 1);
    ASSERT_TRUE (list().hasKeyboardFocus (false));
    EXPECT_EQ (list().getSelectedIndex(), 1) << "focus lands on the current preset";

    EXPECT_TRUE (pressKey (juce::KeyPress::rightKey));
    pump (50);
    EXPECT_EQ (picks, 0) << "Right on the current preset does nothing";
    EXPECT_TRUE (list().isVisible());

    // The list has the focus at this point, so false means that it leaves the space key alone.
    EXPECT_FALSE (pressKey (juce::KeyPress::spaceKey));
    EXPECT_TRUE (pressKey (juce::KeyPress::returnKey));
    ASSERT_TRUE (waitUntil ([&] { return picks > 0; }));
    // The pick arrives some time after the key press. Waiting a little longer gives a second
    // report the chance to show up in the count.
    pump (50);
    EXPECT_EQ (picks, 1);
    EXPECT_EQ (pickedId, 3);
    EXPECT_TRUE (menuIsClosed());
    EXPECT_FALSE (list().isVisible());
}

TEST_F (PresetMenus, EscapeClosesEverythingFromTheMenuAndFromTheList)
{
    openEditor();

    openMenu ({ makeRow ("Alpha", 2, 0), makeRow ("Beta", 3, 2) });
    ASSERT_NE (bar().getOverlay(), nullptr);
    EXPECT_TRUE (pressKey (juce::KeyPress::escapeKey));
    EXPECT_TRUE (menuIsClosed());

    openMenu ({ makeRow ("Alpha", 2, 0), makeRow ("Beta", 3, 2) });
    EXPECT_TRUE (pressKey (juce::KeyPress::rightKey));
    // Right with nothing selected opened a list and moved the focus, so this Escape goes to the
    // list and must close the menu as well.
    ASSERT_TRUE (list().hasKeyboardFocus (false));
    EXPECT_TRUE (pressKey (juce::KeyPress::escapeKey));
    EXPECT_TRUE (menuIsClosed());
    EXPECT_FALSE (list().isOnDesktop());
    // The one window above the baseline is the editor.
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), baseline + 1);
}

//==============================================================================
TEST_F (PresetMenus, APickReportsTheItemOnceAndLeavesNoOverlay)
{
    openEditor();
    std::vector<int> picks;
    bar().onPresetSelected = [&] (int id) { picks.push_back (id); };

    openMenu ({ makeRow ("Alpha", 1, 0), makeRow ("User", 4, 1) });
    // The two children are the holder with the bar and the veil. After the pick the holder alone
    // must remain.
    EXPECT_EQ (editor->getNumChildComponents(), 2) << "the veil covers the editor while the menu is open";

    click (menu(), rowCentre (1));
    ASSERT_TRUE (waitUntil ([this] { return list().isShowing(); }));
    click (list(), itemCentre (2));
    // The message loop runs on after the click, so a second report of the same pick would end up
    // in the list.
    pump (100);

    EXPECT_EQ (picks, std::vector<int> { 3 });
    EXPECT_TRUE (menuIsClosed());
    EXPECT_EQ (editor->getNumChildComponents(), 1);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), baseline + 1);
}

TEST_F (PresetMenus, ClicksOnTheVeilTheHeaderOrBelowTheRowsCloseTheMenu)
{
    openEditor();
    const std::vector<PresetCategory> model { makeRow ("Alpha", 1, 0) };

    for (const auto& place : { "veil", "header", "below the rows" })
    {
        SCOPED_TRACE (place);
        // With id 0 as the current preset the list is open too, and a click in any of the three
        // places must close both windows.
        openMenu (model, 0);
        ASSERT_TRUE (list().isShowing());
        const juce::String where (place);

        if (where == "veil")
            click (*editor, editor->getScreenPosition() + juce::Point<int> (20, 20));
        else
            click (menu(), menu().getScreenPosition() + juce::Point<int> (120, where == "header" ? 10 : 36 + 38 + 5));

        EXPECT_TRUE (menuIsClosed());
        EXPECT_FALSE (list().isOnDesktop());
    }
}

// Declared ahead because the bar's drawing test uses it before its definition near the end.
void keepPicture (const juce::Image& picture, const juce::String& name);

// Needs no window: the bar is drawn into a snapshot at its design size of 815 by 160, and pixels
// that differ from the background are counted by region.
TEST (PresetSelectorBar, DrawsTheNameAndTheChevronInTheirPlaces)
{
    ModernPresetSelector bar;
    bar.setSize (barDesignArea.getWidth(), barDesignArea.getHeight());
    EXPECT_EQ (bar.displayText, "Init");
    // Ninety characters, meant to be wider than the text area so that the name has to be cut.
    bar.displayText = juce::String::repeatedString ("Warm Tape Bass ", 6);

    const auto picture = bar.createComponentSnapshot (bar.getLocalBounds());
    keepPicture (picture, "preset-bar.png");
    const juce::Colour background (30, 30, 30);
    const auto w = bar.getWidth(), h = bar.getHeight();
    // For this size the box covers x 720 to 760 and y 74 to 86.
    const juce::Rectangle<int> chevron (w - 95, h / 2 - 6, 40, 12);

    // Nothing is drawn left of the text area nor right of the chevron's box (the text
    // area, 40 to w - 30, runs on under the chevron by design); a name too wide is cut
    // with an ellipsis that reaches the chevron.
    int strays = 0, chevronLit = 0, nearTextEnd = 0;

    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            if (picture.getPixelAt (x, y) == background)
                continue;

            // The text area starts at 40; two pixels of slack on either side allow for softened
            // edges. What remains counts as chevron inside the box, or as the end of the text from
            // x 680 on outside it.
            if (x < 38 || x >= chevron.getRight() + 2)
                ++strays;
            else if (chevron.contains (x, y))
                ++chevronLit;
            else if (x >= chevron.getX() - 40)
                ++nearTextEnd;
        }
    }

    EXPECT_EQ (strays, 0);
    EXPECT_GT (chevronLit, 40);
    EXPECT_GT (nearTextEnd, 0) << "a name too wide fills the text area up to its ellipsis";
}

TEST_F (PresetMenus, ReopeningReusesTheMenuAndAnnouncesItOnce)
{
    openEditor();
    EXPECT_EQ (bar().displayText, "Init");

    int created = 0;
    // Counts creations over three openings. The callback must be set before the first one, which
    // is when the menu is made.
    bar().onMenuCreated = [&] { ++created; };

    const std::vector<PresetCategory> model { makeRow ("Alpha", 1, 0), makeRow ("Favorites", 2, 1) };
    openMenu (model);
    auto* first = bar().menu.get();
    const auto firstLook = menu().createComponentSnapshot (menu().getLocalBounds());
    bar().hideMenu();

    // A different model in between forces the menu to change its size and contents, so the later
    // picture cannot match merely because nothing was touched.
    openMenu ({ makeRow ("Alpha", 1, 0) });
    EXPECT_EQ (menu().getHeight(), 50 + 38) << "each opening shows the bar's current model";
    bar().hideMenu();

    openMenu (model);
    // The same address after two closes shows that the bar kept its menu instead of building
    // another.
    EXPECT_EQ (bar().menu.get(), first);
    EXPECT_EQ (created, 1);

    // The same model draws the same picture, its dot field included, at every opening.
    const auto look = menu().createComponentSnapshot (menu().getLocalBounds());
    // Equal sizes come first, since the loop reads both pictures at the same coordinates.
    ASSERT_EQ (look.getBounds(), firstLook.getBounds());
    int differing = 0;

    for (int y = 0; y < look.getHeight(); ++y)
        for (int x = 0; x < look.getWidth(); ++x)
            differing += look.getPixelAt (x, y) != firstLook.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
}

TEST_F (PresetMenus, WheelScrollsByFiftyPixelsPerUnitWithinTheLists)
{
    openEditor();
    // Twelve rows overflow the menu, and the first row's twelve presets overflow the list, so one
    // model serves both halves of the test.
    openMenu ({ makeRow ("User", 12, 0), makeRow ("B", 1, 12), makeRow ("C", 1, 13), makeRow ("D", 1, 14),
                makeRow ("E", 1, 15), makeRow ("F", 1, 16), makeRow ("G", 1, 17), makeRow ("H", 1, 18),
                makeRow ("I", 1, 19), makeRow ("J", 1, 20), makeRow ("K", 1, 21), makeRow ("L", 1, 22) });

    // Menu: 12 rows of 38 in a list area 350 - 36 high, so at most 142 pixels down.
    struct Step { float deltaY; int offset; };
    const auto menuPoint = menu().getScreenPosition() + juce::Point<int> (100, 200);

    // The steps build on one another. A quarter unit is 12.5 pixels, of which 12 count; ten units
    // stop at the limit of 456 - 314 = 142; half a unit back gives 142 - 25 = 117; five units back
    // stop at 0.
    for (const auto& s : { Step { -0.25f, 12 }, Step { -10.0f, 142 }, Step { 0.5f, 117 }, Step { 5.0f, 0 } })
    {
        wheel (menu(), menuPoint, s.deltaY);
        EXPECT_EQ (menu().getScrollOffset(), s.offset) << s.deltaY;
    }

    click (menu(), rowCentre (0));
    ASSERT_TRUE (waitUntil ([this] { return list().isShowing(); }));

    // List: 12 items of 32 plus margins, 398 high in a window of 300.
    const auto listPoint = list().getScreenPosition() + juce::Point<int> (100, 150);

    // Same rule with the list's limit of 398 - 300 = 98: 25 down, then stopped at 98, then 98 - 12
    // = 86, then 0. The quarter unit moves 12 pixels in this direction as well.
    for (const auto& s : { Step { -0.5f, 25 }, Step { -5.0f, 98 }, Step { 0.25f, 86 }, Step { 10.0f, 0 } })
    {
        wheel (list(), listPoint, s.deltaY);
        EXPECT_EQ (list().getScrollOffset(), s.offset) << s.deltaY;
    }
}

TEST_F (PresetMenus, APointerRestingWhereTheListOpensShowsAsHover)
{
    openEditor();
    openMenu ({ makeRow ("Alpha", 1, 0), makeRow ("User", 5, 1) });

    // Predicts where the list for row 1 will open: 5 pixels right of the menu, with its top 7
    // pixels above the row's top at 36 + 38.
    const auto listTopLeft = menu().getScreenBounds().getTopRight() + juce::Point<int> (5, 36 + 38 - 7);
    // Aims the real pointer at item 3, which covers y 103 to 135 in the list; this is y 113. The
    // click that follows is sent straight to the menu's peer and is not meant to move the pointer,
    // so the list opens underneath it without a mouse event of its own.
    juce::Desktop::setMousePosition (listTopLeft + juce::Point<int> (60, 7 + 32 * 3 + 10));
    pump (20);

    click (menu(), rowCentre (1));
    ASSERT_TRUE (list().isShowing());
    // Confirms the prediction; with the list elsewhere the hover check would test nothing.
    ASSERT_EQ (list().getScreenPosition(), listTopLeft);
    EXPECT_TRUE (waitUntil ([this] { return list().getHoveredIndex() == 3; }, 100));

    // The tracking stops by itself after its sixteen ticks.
    EXPECT_TRUE (waitUntil ([this] { return ! list().isTimerRunning(); }, 1000));
    // Puts the pointer away so that it hovers over nothing later.
    juce::Desktop::setMousePosition (restingPointer);
}

//==============================================================================
class PresetMenusWithFiles : public PresetMenus
{
protected:
    void SetUp() override
    {
        PresetMenus::SetUp();
        // Removes what an interrupted run may have left, since an old Favorites.txt would change
        // the rows. The files contain a placeholder and no state; these tests need their paths,
        // not their contents.
        folder.deleteRecursively();
        ASSERT_TRUE (folder.getChildFile ("User").createDirectory());
        ASSERT_TRUE (folder.getChildFile ("Default.zqpreset").replaceWithText ("x"));

        for (auto name : { "Air", "Bass", "Crisp" })
            ASSERT_TRUE (user (name).replaceWithText ("x"));

        favourites = std::make_unique<FavoritesManager> (folder);
    }

    void TearDown() override
    {
        // The menu and the list hold plain pointers to the favourites manager, so the base class
        // must destroy the editor before the manager goes.
        PresetMenus::TearDown();
        favourites.reset();
    }

    juce::File user (const char* name) const { return folder.getChildFile ("User").getChildFile (juce::String (name) + ".zqpreset"); }

    /** The rows the browser builds: favourites first, then "Default", then "User" (ids 0 to 3). */
    std::vector<PresetCategory> model() const
    {
        // A file's position in this list is its preset id: Default 0, Air 1, Bass 2, Crisp 3.
        // Entries below must keep that order.
        const std::vector<juce::File> files { folder.getChildFile ("Default.zqpreset"), user ("Air"), user ("Bass"), user ("Crisp") };
        std::vector<PresetCategory> rows;
        PresetCategory favouriteRow { "Favorites", {}, {}, {} };

        for (const auto& f : favourites->getFavoriteFiles())
        {
            // A favourite keeps the id of its file, so the same preset appears in two rows under
            // one id. The file must be in the list above; any other would get id 4, which belongs
            // to no preset.
            const auto id = (int) (std::find (files.begin(), files.end(), f) - files.begin());
            favouriteRow.presetNames.add (f.getFileNameWithoutExtension());
            favouriteRow.presetIds.push_back (id);
            favouriteRow.presetFiles.push_back (f);
        }

        // Without favourites there is no such row, and the numbers shift: "User" is row 1 then and
        // row 2 otherwise.
        if (! favouriteRow.presetNames.isEmpty())
            rows.push_back (favouriteRow);

        rows.push_back ({ "Default", { "Default" }, { 0 }, { files[0] } });
        rows.push_back ({ "User", { "Air", "Bass", "Crisp" }, { 1, 2, 3 }, { files[1], files[2], files[3] } });
        return rows;
    }

    /** What the browser installs when the menu is first created. */
    void connectFavourites()
    {
        // The menu and its list do not exist before the first opening, so the pointers and the
        // heart handler are set from this callback. Call this after openEditor and before
        // openMenu.
        bar().onMenuCreated = [this]
        {
            menu().favoritesManager = favourites.get();
            list().favoritesManager = favourites.get();
            list().onHeartClicked = [this] (const juce::File& file)
            {
                favourites->toggleFavorite (file);

                // With no row open there is no list to refresh.
                if (menu().openRow < 0)
                    return;

                // The bar and the menu each have their own copy of the model. Updating both keeps
                // the open menu and the next opening in agreement.
                bar().categories = model();
                menu().categories = bar().categories;
                menu().repaint();

                // Removing the last favourite takes a row away, so the open row's number may no
                // longer exist. Calling showSubMenu again for the same number refills the list
                // from the new model while it stays open.
                if (menu().openRow < (int) menu().categories.size())
                    menu().showSubMenu (menu().openRow);
            };
        };
    }

    // The lines of Favorites.txt without blank ones. Each is a path relative to the preset folder,
    // for example "User/Bass.zqpreset".
    juce::StringArray savedLines() const
    {
        juce::StringArray lines;
        lines.addLines (folder.getChildFile ("Favorites.txt").loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    std::unique_ptr<FavoritesManager> favourites;
};

TEST_F (PresetMenusWithFiles, AHeartClickTogglesTheFavouriteAndItsMark)
{
    // One favourite exists from the start, so the Favorites row is there before and after each
    // toggle, and "User" stays row 2 throughout.
    favourites->addFavorite (folder.getChildFile ("Default.zqpreset"));
    openEditor();
    connectFavourites();
    int picks = 0;
    bar().onPresetSelected = [&] (int) { ++picks; };

    openMenu (model());
    click (menu(), rowCentre (2));
    ASSERT_TRUE (waitUntil ([this] { return list().isShowing(); }));
    ASSERT_EQ (list().getItems().size(), 3u);
    EXPECT_FALSE (list().getItems()[1].isFavorite);

    moveMouse (list(), heartCentre (1));
    EXPECT_EQ (list().getHoveredHeartIndex(), 1);
    click (list(), heartCentre (1));

    EXPECT_TRUE (favourites->isFavorite (user ("Bass")));
    EXPECT_EQ (savedLines(), juce::StringArray ({ "Default.zqpreset", "User/Bass.zqpreset" }));
    // The list was refilled during the click, so the items are fetched again here instead of being
    // held in a variable across it.
    EXPECT_TRUE (list().getItems()[1].isFavorite);
    EXPECT_FALSE (list().getItems()[0].isFavorite);
    EXPECT_EQ (menu().categories.front().presetNames, juce::StringArray ({ "Default", "Bass" }));
    EXPECT_TRUE (list().isVisible());
    EXPECT_EQ (picks, 0) << "a heart is not a pick";

    // A second click on the same heart takes the mark away again, which also shows that the item
    // kept its place.
    click (list(), heartCentre (1));
    EXPECT_FALSE (favourites->isFavorite (user ("Bass")));
    EXPECT_FALSE (list().getItems()[1].isFavorite);
}

TEST_F (PresetMenusWithFiles, RemovingTheLastItemOfTheOpenFavouritesRow)
{
    // Two favourites, so that the row survives when one is removed and the list can stay open on
    // it.
    favourites->addFavorite (user ("Air"));
    favourites->addFavorite (user ("Crisp"));
    openEditor();
    connectFavourites();

    openMenu (model());
    click (menu(), rowCentre (0));
    ASSERT_TRUE (waitUntil ([this] { return list().isShowing(); }));
    ASSERT_EQ (list().getItems().size(), 2u);

    // The handler shortens the list under the click: only the remaining item is marked.
    click (list(), heartCentre (1));

    EXPECT_EQ (savedLines(), juce::StringArray ({ "User/Air.zqpreset" }));
    ASSERT_EQ (list().getItems().size(), 1u);
    EXPECT_EQ (list().getItems()[0].name, "Air");
    EXPECT_TRUE (list().getItems()[0].isFavorite);
    EXPECT_EQ (menu().openRow, 0);
    // One item is left: 7 + 32 + 7 = 46, so the window shrank with its contents.
    EXPECT_EQ (list().getHeight(), 46);
}

TEST_F (PresetMenusWithFiles, AHeartWithoutAFileDoesNothing)
{
    openEditor();
    connectFavourites();
    // The items carry paths, but nothing exists at them. The click must neither write a favourites
    // file nor close the list.
    openMenu ({ makeRow ("Ghosts", 2, 0, folder.getChildFile ("Missing")) });
    click (menu(), rowCentre (0));
    ASSERT_TRUE (waitUntil ([this] { return list().isShowing(); }));

    click (list(), heartCentre (0));
    EXPECT_FALSE (folder.getChildFile ("Favorites.txt").exists());
    EXPECT_TRUE (list().isVisible());
}

//==============================================================================
TEST_F (PresetMenus, APressOutsideClosesTheMenuAndAPressOnTheBarDoesNot)
{
    // These presses have to come from the display itself, so without a working xdotool the test is
    // skipped and not failed.
    if (! xdotool ("getmouselocation"))
        GTEST_SKIP() << "xdotool cannot reach the display";

    openEditor();
    bar().overlayParent = nullptr; // no veil, so that presses reach the bar itself
    openMenu ({ makeRow ("Alpha", 2, 0), makeRow ("Beta", 2, 2) });

    // A press that begins on the bar or on a row of the menu and is dragged out,
    // held over several ticks, leaves the menu open.
    const auto outside = outsideEverything();
    const auto at = [] (juce::Point<int> p) { return juce::String (p.x) + " " + juce::String (p.y); };

    for (const auto& [where, start] : { std::pair { "bar", bar().getScreenBounds().getCentre() },
                                        std::pair { "menu", rowCentre (1) } })
    {
        xdotool ("mousemove " + at (start) + " mousedown 1");
        // The pauses let the bar's timer tick while the button is held, first over the starting
        // point and then outside. The menu must remember where the press began, since the
        // pointer's later position alone would look like a press outside.
        pump (150);
        xdotool ("mousemove " + at (outside));
        pump (200);
        xdotool ("mouseup 1");
        pump (100);
        EXPECT_TRUE (menu().isVisible()) << "a press that began on the " << where << " closed the menu";
    }

    // A new press on no window of this plug-in closes the menu within a few ticks.
    xdotool ("mousedown 1");
    // The pointer still rests at the outside point from the last drag, and this time the press
    // begins there.
    EXPECT_TRUE (waitUntil ([this] { return menuIsClosed(); }, 500));
    // Released before the next check, so that the display's button does not stay down for the
    // tests that follow.
    xdotool ("mouseup 1");
    EXPECT_FALSE (list().isOnDesktop());

    // xdotool moved the real pointer, so it has to be parked again.
    xdotool ("mousemove " + at (restingPointer));
}

//==============================================================================
TEST_F (PresetMenus, ClosingTheEditorWithTheMenuAndListOpen)
{
    openEditor();
    openMenu ({ makeRow ("Alpha", 2, 0), makeRow ("Beta", 3, 2) }, 3);
    ASSERT_TRUE (list().isShowing());
    // Three windows: the editor, the menu and the list.
    ASSERT_EQ (juce::Desktop::getInstance().getNumComponents(), baseline + 3);

    editor.reset();
    // Counted before the message loop runs again, so the windows must go together with the editor
    // and not in some later callback.
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), baseline);
    // Gives a leftover timer or deferred call the time to fire after its owner has gone.
    pump (200);
}

TEST_F (PresetMenus, ClosingTheEditorWhileDeferredStepsArePending)
{
    // Each case stops at a moment when work is still waiting in the message queue, and does not
    // pump afterwards. The loop then destroys the editor at once.
    struct Case
    {
        const char* what;
        std::function<void()> leaveStepsPending;
    };

    int picks = 0;
    const Case cases[] = {
        { "right after opening", [this]
          {
              bar().categories = { makeRow ("Alpha", 2, 0), makeRow ("Beta", 3, 2) };
              bar().currentPresetId = 3;
              bar().showMenu();
          } },
        { "right after a row was opened while the menu was hidden", [this]
          {
              openMenu ({ makeRow ("Alpha", 2, 0), makeRow ("Beta", 3, 2) });
              bar().hideMenu();
              menu().showSubMenu (1);
          } },
        { "after Return in the list", [this]
          {
              openMenu ({ makeRow ("Alpha", 2, 0), makeRow ("Beta", 3, 2) });
              pressKey (juce::KeyPress::rightKey);
              pressKey (juce::KeyPress::returnKey);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openEditor();
        bar().onPresetSelected = [&] (int) { ++picks; };
        c.leaveStepsPending();

        // The message loop runs after this, so the waiting steps find their windows already
        // destroyed. They must notice that and do nothing, neither crash nor open a window, which
        // the second count checks.
        editor.reset();
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), baseline);
        pump (150);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), baseline);
    }

    // The Return case had a pick on its way. Destroying the editor cancels it, so the handler is
    // not called.
    EXPECT_EQ (picks, 0);
}

TEST_F (PresetMenus, ClosingTheEditorFromThePickItself)
{
    openEditor();
    // The handler destroys the bar that is calling it, together with the menu and the list. Code
    // that runs after the callback returns must not touch any of them.
    bar().onPresetSelected = [this] (int) { editor.reset(); };
    openMenu ({ makeRow ("Alpha", 2, 0), makeRow ("Beta", 3, 2) });
    click (menu(), rowCentre (1));
    ASSERT_TRUE (waitUntil ([this] { return list().isShowing(); }));
    click (list(), itemCentre (0));

    EXPECT_EQ (editor, nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), baseline);
    pump (100);
}
//==============================================================================
/** The editor with its veil, the menu and the open list, as they lie on the screen, in one picture. */
juce::Image pictureOfTheOpenMenu (TestEditor& editor, ModernPresetMenu& menu, PresetSubMenu& list)
{
    const auto area = editor.getScreenBounds().getUnion (menu.getScreenBounds()).getUnion (list.getScreenBounds());
    // The image starts out transparent, so parts of the area that no window covers stay empty.
    juce::Image picture (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (picture);

    // Drawn from back to front: the editor with its veil, then the menu, then the list.
    for (auto* window : std::initializer_list<juce::Component*> { &editor, &menu, &list })
    {
        const auto at = window->getScreenPosition() - area.getPosition();
        g.drawImageAt (window->createComponentSnapshot (window->getLocalBounds()), at.x, at.y);
    }

    return picture;
}

/** Writes the picture when ZELVARON_MENU_PNG_DIR names a folder, for a person to look at. */
void keepPicture (const juce::Image& picture, const juce::String& name)
{
    const auto folderName = juce::SystemStats::getEnvironmentVariable ("ZELVARON_MENU_PNG_DIR", {});

    if (folderName.isEmpty())
        return;

    const juce::File folder (folderName);
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    // A JUCE file stream continues at the end of an existing file, so an older picture has to be
    // deleted or the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
}

TEST_F (PresetMenusWithFiles, TheOpenMenuIsDrawnAsDesigned)
{
    favourites->addFavorite (user ("Bass"));
    openEditor();
    connectFavourites();
    bar().displayText = "Bass";
    // Taken before the menu opens, because the veil covers this pixel afterwards.
    const auto undimmed = editor->createComponentSnapshot (editor->getLocalBounds()).getPixelAt (5, 5);
    // Id 2 is "Bass", which is in both the Favorites and the User row; the first row that contains
    // it opens.
    openMenu (model(), 2);

    ASSERT_EQ (menu().openRow, 0) << "a current favourite opens the Favorites row";
    click (menu(), rowCentre (2));
    // The list is already showing for the Favorites row, where "Bass" has index 0. Waiting for
    // index 1 makes sure that the User row's contents have arrived.
    ASSERT_TRUE (waitUntil ([this] { return list().isShowing() && list().getSelectedIndex() == 1; }));
    // Hovers "Crisp", so the picture has a current item and a hovered one side by side.
    moveMouse (list(), itemCentre (2));

    const auto picture = pictureOfTheOpenMenu (*editor, menu(), list());
    keepPicture (picture, "preset-menu.png");

    const auto origin = picture.getBounds().getPosition();
    // The offsets are measured from the editor, yet they index the combined picture. That works
    // because the menu and the list open to the right of and below the editor's top left corner,
    // which is therefore the picture's corner too.
    const auto menuAt = menu().getScreenPosition() - editor->getScreenPosition();
    const auto listAt = list().getScreenPosition() - editor->getScreenPosition();
    const juce::Colour accent (255, 153, 68);

    // One pixel in from the left edge, halfway down row 2. The next check does the same for item
    // 1, "Bass", at 7 + 32 + 16.
    EXPECT_EQ (picture.getPixelAt (menuAt.x + 1, menuAt.y + 36 + 2 * 38 + 19), accent) << "open row's strip";
    EXPECT_EQ (picture.getPixelAt (listAt.x + 1, listAt.y + 7 + 32 + 16), accent) << "current item's strip";
    EXPECT_EQ (picture.getPixelAt (menuAt.x + 100, menuAt.y + 2), juce::Colour (21, 21, 21)) << "menu header";
    // At least half of the brightness must be gone; the 0.01 allows for rounding in the colour
    // values.
    EXPECT_LE (picture.getPixelAt (origin.x + 5, origin.y + 5).getBrightness(),
               undimmed.getBrightness() * 0.5f + 0.01f) << "the veil dims the editor";

    // The dot field and everything else come out the same at every paint.
    const auto again = pictureOfTheOpenMenu (*editor, menu(), list());
    // Compares the raw pixels as one block: four bytes for each ARGB pixel, with the rows
    // following one another without padding.
    EXPECT_EQ (juce::MemoryBlock (juce::Image::BitmapData (picture, juce::Image::BitmapData::readOnly).data,
                                  (size_t) (picture.getWidth() * picture.getHeight() * 4)),
               juce::MemoryBlock (juce::Image::BitmapData (again, juce::Image::BitmapData::readOnly).data,
                                  (size_t) (again.getWidth() * again.getHeight() * 4)));
}

TEST_F (PresetMenus, ScrolledListsAreDrawnWithTheirBars)
{
    openEditor();
    // Ids continue through the rows: Favorites 0 to 2, the long name 3 to 16, and the ten single
    // rows 17 to 26.
    std::vector<PresetCategory> rows { makeRow ("Favorites", 3, 0), makeRow ("A rather long category name that does not fit", 14, 3) };

    for (int i = 0; i < 10; ++i)
        rows.push_back (makeRow ("Row " + juce::String (i), 1, 17 + i));

    // Id 15 is index 12 of the second row, far enough down that its list opens scrolled. Twelve
    // rows and fourteen items are both too many for their windows, so the two scroll bars appear.
    openMenu (rows, 15);
    ASSERT_EQ (menu().openRow, 1);
    ASSERT_TRUE (menu().isScrollBarShown());
    ASSERT_TRUE (list().isScrollBarShown());

    // The pixels are not compared; the picture is for viewing. What the test itself checks is the
    // open row and the two scroll bars.
    keepPicture (pictureOfTheOpenMenu (*editor, menu(), list()), "preset-menu-scrolled.png");
}
} // namespace
