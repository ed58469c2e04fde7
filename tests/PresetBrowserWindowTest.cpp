// The preset browser in a window under the virtual display: its bar opens the real
// menus, and picks and heart clicks made with the mouse reach the preset files.

#include "presets/ModernPresetSelectorWrapper.h"
#include "presets/ProcessorPresetManager.h"
#include "processor/ZelvaronAudioProcessor.h"
#include "tests/TestHelpers.h"
#include "tests/WindowDriver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace
{
// The point lies outside the test editor, which covers x 40 to 994 and y 30 to 490 on the screen,
// so a parked pointer hovers over none of it.
const juce::Point<int> restingPointer { 1270, 1010 };

using WindowDriver::pump;
using WindowDriver::waitUntil;

// Tests aim in screen coordinates because the bar, the menu and the list are separate components.
// Passing nullptr to getLocalPoint marks the point as a screen position, which is then converted
// to the window's own space.
void sendMouse (juce::Component& window, juce::Point<int> screen, juce::ModifierKeys mods)
{
    WindowDriver::mouseEvent (window, window.getLocalPoint (nullptr, screen), mods);
}

/** A click at a screen point of a window whose press may take the window off the desktop. */
void click (juce::Component& window, juce::Point<int> screen)
{
    // The press can delete the window or remove it from the desktop. The SafePointer turns null on
    // deletion, so the check before the release never touches a dead component.
    juce::Component::SafePointer<juce::Component> target (&window);
    // A move with no button comes first, so the pointer is already at the spot when the press
    // arrives.
    sendMouse (window, screen, {});
    sendMouse (window, screen, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));

    // A component can outlive its native window, so being alive is not enough: without a peer the
    // release takes the other path.
    if (target != nullptr && target->getPeer() != nullptr)
        sendMouse (*target, screen, {});
    else
        WindowDriver::releaseWhereAWindowWent (screen);
}

/** Stands in for the plug-in window, which places the browser and lets its bar dim it all. */
struct TestEditor : public juce::Component
{
    explicit TestEditor (ProcessorPresetManager& presets, std::function<void()> onPresetLoaded)
        : browser (&presets, std::move (onPresetLoaded))
    {
        setSize (954, 460);
        // Set before any click can open the menu, so the overlay is parented to the whole editor
        // and not just the small bar.
        browser.selector.overlayParent = this;
        addAndMakeVisible (browser);
        browser.setBounds (272, 17, 204, 40);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    ModernPresetSelectorWrapper browser;
};

class PresetBrowserWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::Desktop::setMousePosition (restingPointer);
        pump (20);
        // Counted before the editor exists, so TearDown can compare against a desktop that holds
        // none of this test's windows.
        baseline = juce::Desktop::getInstance().getNumComponents();

        // Everything in the processor's preset directory is deleted, so each test starts from the
        // same four presets. Favorites.txt lives there too, which is why the favourites are
        // reloaded afterwards: that drops entries still held in memory.
        folder = processor.presetManager->presetDirectory;
        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            child.deleteRecursively (false);
        processor.presetManager->favoritesManager->loadFavorites();

        // Root presets "a" (id 0) and "b" (id 1), category "User" with "c" (id 2) and "d" (id 3).
        float drive = 1.0f;

        for (const auto* name : { "a", "b", "User/c", "User/d" })
        {
            // Each preset gets its own drive, asked for as 1, 2, 3 and 4 in list order.
            setReal (processor.driveParam, drive++);
            const auto file = presetFile (name);
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
            processor.presetManager->savePreset (file);
            // Reads back what the parameter really holds, so later comparisons don't depend on how
            // it rounds or snaps the requested value.
            drives[name] = processor.driveParam->get();
        }

        // Saving the four presets leaves the state wherever the last one put it, so the selection
        // is set to an unmodified "a" before the editor is built and reads it.
        processor.valueTreeState.state.setProperty ("Current_Selected_Preset", "a", nullptr);
        processor.valueTreeState.state.setProperty ("Preset_Has_Been_Modified", false, nullptr);

        editor = std::make_unique<TestEditor> (*processor.presetManager, [this] { ++presetLoadedCalls; });
        editor->setTopLeftPosition (40, 30);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_TRUE (waitUntil ([this] { return editor->isShowing(); }));
        pump (30);
    }

    void TearDown() override
    {
        // The editor goes first, then the message loop runs so that pending window clean-up
        // finishes before the count.
        editor.reset();
        pump (30);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), baseline) << "a window stayed on the desktop";
    }

    juce::File presetFile (const juce::String& name) const { return folder.getChildFile (name + ".zqpreset"); }

    ModernPresetSelector& bar() { return editor->browser.selector; }
    // Valid only once the bar has created its menu, so call openMenu() first; the same holds for
    // list().
    ModernPresetMenu& menu() { return *bar().menu; }
    PresetSubMenu& list() { return *bar().menu->subMenu; }

    void openMenu()
    {
        click (*editor, bar().getScreenBounds().getCentre());
        ASSERT_TRUE (waitUntil ([this] { return bar().menu != nullptr && menu().isShowing(); }));
        pump (60);
    }

    // Rows are 38 pixels high and start 36 below the menu's top, and 19 reaches the middle. Row 2
    // is therefore clicked at y = 36 + 76 + 19 = 131.
    void openRow (int row)
    {
        click (menu(), menu().getScreenPosition() + juce::Point<int> (100, 36 + 38 * row + 19));
        ASSERT_TRUE (waitUntil ([this, row] { return menu().openRow == row && list().isShowing(); }));
        pump (30);
    }

    // Items are 32 pixels high below a 7 pixel margin, so item 1 has its centre at y = 7 + 32 + 16
    // = 55.
    juce::Point<int> itemCentre (int index)
    {
        return list().getScreenPosition() + juce::Point<int> (100, 7 + 32 * index + 16);
    }

    // The heart is measured from the right edge, so its x follows the list's width, while y
    // matches itemCentre().
    juce::Point<int> heartCentre (int index)
    {
        return list().getScreenPosition() + juce::Point<int> (list().getWidth() - 47, 7 + 32 * index + 16);
    }

    // A favourite gets a "+" suffix, so one comparison checks names, order and heart state: "d"
    // becomes "d+".
    juce::StringArray listedNames()
    {
        juce::StringArray names;
        for (const auto& item : list().getItems())
            names.add (item.name + (item.isFavorite ? "+" : ""));
        return names;
    }

    // Declared before the editor, so it is destroyed after it; the editor's browser points at this
    // processor's preset manager.
    ZelvaronAudioProcessor processor;
    juce::File folder;
    std::map<juce::String, float> drives;
    std::unique_ptr<TestEditor> editor;
    int presetLoadedCalls = 0;
    int baseline = 0;
};
} // namespace

TEST_F (PresetBrowserWindow, APickInTheMenuLoadsThePresetAndClosesTheMenu)
{
    ASSERT_EQ (bar().displayText, "a");
    openMenu();
    // The current preset's row opens by itself.
    ASSERT_TRUE (waitUntil ([this] { return list().isShowing(); }));
    EXPECT_EQ (menu().openRow, 0);

    // The rows are "a", "b" and "User", so 2 opens the category, whose item 1 is "d".
    openRow (2);
    EXPECT_EQ (listedNames(), juce::StringArray ({ "c", "d" }));
    click (list(), itemCentre (1));

    // The menu object is still there after closing, only hidden, so both its visibility and the
    // bar's overlay are checked.
    EXPECT_TRUE (waitUntil ([this] { return ! menu().isVisible() && bar().getOverlay() == nullptr; }));
    EXPECT_EQ (processor.valueTreeState.state["Current_Selected_Preset"].toString(), "d");
    EXPECT_FLOAT_EQ (processor.driveParam->get(), drives["User/d"]);
    EXPECT_EQ (bar().displayText, "d");
    EXPECT_EQ (bar().currentPresetId, 3);
    EXPECT_EQ (presetLoadedCalls, 1);

    // Still unmarked after the framework and the browser have caught up.
    pump (1100);
    EXPECT_EQ (bar().displayText, "d");
    WindowDriver::saveSnapshot (editor->createComponentSnapshot (editor->getLocalBounds()), "preset-browser-after-pick");
}

TEST_F (PresetBrowserWindow, AHeartClickKeepsTheOpenCategoryWhileTheFavouritesRowComesAndGoes)
{
    openMenu();
    ASSERT_NE (menu().favoritesManager, nullptr);
    openRow (2);
    ASSERT_EQ (listedNames(), juce::StringArray ({ "c", "d" }));

    // Adding the first favourite inserts a "Favorites" row at the top, which pushes "User" from
    // row 2 to 3. The open category has to follow its row, not its old index.
    click (list(), heartCentre (1));
    EXPECT_TRUE (processor.presetManager->favoritesManager->isFavorite (presetFile ("User/d")));
    ASSERT_FALSE (menu().categories.empty());
    EXPECT_EQ (menu().categories.front().name, "Favorites");
    EXPECT_EQ (menu().openRow, 3) << "the User row, one further down now";
    EXPECT_EQ (listedNames(), juce::StringArray ({ "c", "d+" }));
    EXPECT_TRUE (list().isShowing());

    // The list has stayed open on "User", so the same item is hit again; removing the only
    // favourite takes the top row away and moves "User" back to 2.
    click (list(), heartCentre (1));
    EXPECT_FALSE (processor.presetManager->favoritesManager->isFavorite (presetFile ("User/d")));
    EXPECT_EQ (menu().categories.front().name, "a");
    EXPECT_EQ (menu().openRow, 2);
    EXPECT_EQ (listedNames(), juce::StringArray ({ "c", "d" }));

    // The bar's model follows, so the next opening shows the same rows.
    EXPECT_EQ (bar().categories.size(), menu().categories.size());
    bar().hideMenu();
}

//==============================================================================
namespace
{
/** A press held while the message loop runs for a while (so the menu's outside-press check
    sees the button down over several ticks), then released where it was pressed. */
void holdPress (juce::Component& window, juce::Point<int> screen, int milliseconds)
{
    // The pointer is settled on the spot before the button goes down, since the press is held
    // while the message loop runs.
    WindowDriver::settlePointer (window, window.getLocalPoint (nullptr, screen));
    juce::Component::SafePointer<juce::Component> target (&window);
    sendMouse (window, screen, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    pump (milliseconds);

    // The release reaches the window the press began on, wherever it lies now.
    if (target != nullptr && target->getPeer() != nullptr)
        sendMouse (*target, screen, {});
    else
        WindowDriver::releaseWhereAWindowWent (screen);

    pump (60);
}
} // namespace

TEST_F (PresetBrowserWindow, AHeartPressKeepsTheMenuOpenWithTheNewRows)
{
    // Each case gives the favourites file, the heart to press, and the expected rows, open row,
    // items and saved entries afterwards.
    struct Case
    {
        const char* name;
        const char* favouritesBefore;
        int rowToOpen;  // -1: the row that opens by itself
        int heart;      // the item whose heart is pressed
        bool writesFail;
        juce::StringArray rows;
        int openRow;
        juce::StringArray items;
        juce::StringArray favouritesAfter;
    };

    // The current preset is "a"; a current favourite opens the "Favorites" row by itself.
    const Case cases[] = {
        { "the first favourite", "", -1, 0, false,
          { "Favorites", "a", "b", "User" }, 1, { "a+" }, { "a.zqpreset" } },
        { "the bottom item of an open Favorites row", "User/c.zqpreset\r\nUser/d.zqpreset\r\n", 0, 1, false,
          { "Favorites", "a", "b", "User" }, 0, { "c+" }, { "User/c.zqpreset" } },
        { "the last item of an open Favorites row", "a.zqpreset\r\n", -1, 0, false,
          { "a", "b", "User" }, 0, { "a" }, {} },
        { "a favourite that cannot be written", "", -1, 0, true,
          { "a", "b", "User" }, 0, { "a" }, {} },
    };

    auto& favourites = *processor.presetManager->favoritesManager;
    const auto favouritesFile = folder.getChildFile ("Favorites.txt");
    // Empty except during the press of a case whose write must fail.
    std::optional<ScopedFileSizeLimit> sizeLimit;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The order matters: the file is written, the manager reads it, then the browser rebuilds
        // its rows from the manager.
        ASSERT_TRUE (favouritesFile.replaceWithText (c.favouritesBefore));
        favourites.loadFavorites();
        editor->browser.refresh();

        openMenu();
        ASSERT_TRUE (waitUntil ([this] { return list().isShowing(); }));
        if (c.rowToOpen >= 0)
            openRow (c.rowToOpen);

        if (c.writesFail)
            sizeLimit.emplace (4);

        holdPress (list(), heartCentre (c.heart), 150);
        // Lifted straight after the press, so the snapshot and the next case's favourites file can
        // be written.
        sizeLimit.reset();

        EXPECT_TRUE (menu().isShowing()) << "the menu closed";
        EXPECT_NE (bar().getOverlay(), nullptr);
        EXPECT_TRUE (bar().isTimerRunning());
        EXPECT_TRUE (list().isShowing());

        juce::StringArray rows;
        for (const auto& row : menu().categories)
            rows.add (row.name);
        EXPECT_EQ (rows, c.rows);
        // 36 pixels above the rows and 14 below make the 50, so four rows give 202 and three give
        // 164.
        EXPECT_EQ (menu().getHeight(), 50 + 38 * c.rows.size()) << "the menu fits its rows";
        EXPECT_EQ (menu().openRow, c.openRow);
        EXPECT_EQ (listedNames(), c.items);
        // The list sits 7 pixels higher than its row to make up for its own top margin, so its
        // first item lines up with the row. For row 1 the offset is 36 + 38 - 7 = 67.
        EXPECT_EQ (list().getScreenPosition().y, menu().getScreenPosition().y + 36 + 38 * c.openRow - 7)
            << "the list lies beside its row";

        juce::StringArray saved;
        saved.addLines (favouritesFile.loadFileAsString());
        saved.removeEmptyStrings();
        // File and memory must agree; after the failed write both stay empty, so the heart isn't
        // shown as set when nothing was saved.
        EXPECT_EQ (saved, c.favouritesAfter);
        EXPECT_EQ (favourites.getEntries(), c.favouritesAfter);

        WindowDriver::saveSnapshot (list().createComponentSnapshot (list().getLocalBounds()),
                                    "heart-press-" + juce::String (c.name).replaceCharacter (' ', '-'));
        // Closes the menu so that the next case's click on the bar opens it afresh with that
        // case's favourites.
        bar().hideMenu();
    }
}
