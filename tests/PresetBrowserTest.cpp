/*
 * Drives the preset browser against a real preset folder and a real processor, without opening its
 * menu window. Tests write preset files, call the browser's handlers and step, save or delete
 * functions directly, and then look at three places that have to agree: the files on disk, the
 * name and modified flag in the state tree, and the text and menu model of the bar. Each preset
 * written by the fixture carries its own drive value, so a test can tell which file was loaded
 * even when names repeat. Preset ids are positions in the depth-first file list, so adding or
 * removing a file can shift them.
 */
#include "presets/ModernPresetSelectorWrapper.h"
#include "presets/ProcessorPresetManager.h"
#include "processor/ZelvaronAudioProcessor.h"
#include "tests/DamagedInputs.h"
#include "tests/TestHelpers.h"
#include "tests/WindowDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Both are properties on the root of the state tree, beside the parameter nodes, so they are saved
// and restored along with the parameters.
const juce::Identifier currentPreset ("Current_Selected_Preset");
const juce::Identifier presetModified ("Preset_Has_Been_Modified");

using Names = std::vector<std::string>;

using WindowDriver::pump;
using WindowDriver::waitUntil;

// Every file and folder under the home folder, to show that nothing was written anywhere.
std::map<juce::String, juce::int64> everythingUnderHome()
{
    // Folders are entered as -1 and files by their size. Comparing two maps therefore shows
    // anything added, removed or changed in length, but not a rewrite of equal length.
    std::map<juce::String, juce::int64> entries;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    for (const auto& entry : juce::RangedDirectoryIterator (home, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
        entries[entry.getFile().getFullPathName()] = entry.isDirectory() ? -1 : entry.getFileSize();

    return entries;
}

// Counts the writes of the modified flag.
struct FlagWriteCounter : juce::ValueTree::Listener
{
    // The filter is needed because the name and the parameter values are reported through this
    // same callback.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property == presetModified)
            ++writes;
    }

    int writes = 0;
};

// Holds one processor, its emptied preset folder and the browser under test. Tests that walk a
// table of cases call SetUp again for each case, which clears the folder but keeps the processor
// and any browser.
class PresetBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = presets().presetDirectory;
        ASSERT_TRUE (folder.isDirectory());

        // The "Default" preset written at start-up and anything an earlier test left.
        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            ASSERT_TRUE (child.deleteRecursively (false));

        // Favorites.txt lies in the folder that was just emptied, so reading it again also drops
        // the entries still held in memory.
        presets().favoritesManager->loadFavorites();
        // The drive values start over with each clean folder, and entries for deleted files must
        // not match in loadedPreset.
        markers.clear();
    }

    void TearDown() override
    {
        // The browser goes first, so it is no longer there to react while its files are being
        // removed.
        browser.reset();
        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            child.deleteRecursively (false);
    }

    ProcessorPresetManager& presets() { return *processor.presetManager; }
    juce::ValueTree& tree() { return processor.valueTreeState.state; }

    // Replaces any earlier browser. The new one is built before the assignment destroys the old
    // one, so both exist for a moment. It gets a plain pointer to the manager, which the processor
    // owns.
    ModernPresetSelectorWrapper& makeBrowser()
    {
        browser = std::make_unique<ModernPresetSelectorWrapper> (processor.presetManager.get(),
                                                                 [this] { ++presetLoadedCalls; });
        return *browser;
    }

    // Writes a valid preset whose "drive" value tells it apart from every other one.
    juce::File writePreset (const juce::String& relativePath)
    {
        const auto file = folder.getChildFile (relativePath);
        // The size is read before the entry is added: the first file gets 0.5, the second 0.75,
        // the third 1.0. The drive range ends at 20, which leaves room for 79 distinct values.
        const auto drive = 0.5f + 0.25f * static_cast<float> (markers.size());
        markers[file.getFullPathName()] = drive;

        // Works on a copy, so neither the name nor the drive value of the new file shows up in the
        // running processor.
        auto state = processor.valueTreeState.copyState();
        state.setProperty (currentPreset, file.getFileNameWithoutExtension(), nullptr);
        state.setProperty (presetModified, false, nullptr);
        state.getChildWithProperty ("id", "drive").setProperty ("value", drive, nullptr);

        // The file holds the same binary form of the XML that JUCE processors commonly use for
        // their host state.
        juce::MemoryBlock block;
        if (const auto xml = state.createXml())
            juce::AudioProcessor::copyXmlToBinary (*xml, block);

        // Creates the folders in between, so a path such as "A/Deep/d" can be written straight
        // away.
        EXPECT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        EXPECT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
        return file;
    }

    void writePresets (const Names& relativePaths)
    {
        for (const auto& path : relativePaths)
            writePreset (juce::String (path) + ".zqpreset");
    }

    juce::File preset (const std::string& relativePath) const
    {
        return folder.getChildFile (juce::String (relativePath) + ".zqpreset");
    }

    // The preset file whose state the processor holds, as a path relative to the folder
    // without extension; empty when it holds none of them.
    std::string loadedPreset() const
    {
        // Looks at the parameter rather than the name, so presets that share a name are told
        // apart. The tolerance is far below the 0.25 between two markers.
        for (const auto& [path, drive] : markers)
            if (std::abs (processor.driveParam->get() - drive) < 1.0e-3f)
                return relativeName (juce::File (path));

        return {};
    }

    std::string relativeName (const juce::File& file) const
    {
        // Only the file's own extension is removed: "Lo.Fi/grit.zqpreset" becomes "Lo.Fi/grit".
        // Backslashes are turned round so the expected lists read the same on every platform.
        return file.getParentDirectory().getChildFile (file.getFileNameWithoutExtension())
            .getRelativePathFrom (folder).replaceCharacter ('\\', '/').toStdString();
    }

    // Walks the folder anew on each call instead of reading the bar's model. A browser must have
    // been made first.
    Names presetList()
    {
        std::vector<juce::File> files;
        browser->collectPresetFiles (folder, ".zqpreset", files);
        Names names;
        for (const auto& file : files)
            names.push_back (relativeName (file));
        return names;
    }

    // Each row as "label: name#id ...", each file checked against its name.
    Names describe (const std::vector<PresetCategory>& model) const
    {
        Names rows;

        for (const auto& row : model)
        {
            auto text = row.name.toStdString() + ":";
            // The three lists of a row run in parallel, so they need equal lengths before one
            // index can be used for all of them.
            EXPECT_EQ (row.presetIds.size(), static_cast<size_t> (row.presetNames.size()));
            EXPECT_EQ (row.presetFiles.size(), static_cast<size_t> (row.presetNames.size()));

            for (int i = 0; i < row.presetNames.size(); ++i)
            {
                text += " " + row.presetNames[i].toStdString() + "#" + std::to_string (row.presetIds[static_cast<size_t> (i)]);
                EXPECT_EQ (row.presetFiles[static_cast<size_t> (i)].getFileNameWithoutExtension(), row.presetNames[i]);
            }

            rows.push_back (text);
        }

        return rows;
    }

    // Sets the state directly, without loading anything. The flag is written last, so its value
    // stands whatever the change of name set off.
    void markCurrent (const juce::String& name, bool modified)
    {
        tree().setProperty (currentPreset, name, nullptr);
        tree().setProperty (presetModified, modified, nullptr);
    }

    juce::String nameNow() { return tree()[currentPreset].toString(); }
    bool flagNow() { return tree()[presetModified]; }
    juce::String barText() const { return browser->selector.displayText; }

    // Declared ahead of the browser and therefore destroyed after it; the browser points at the
    // manager in here.
    ZelvaronAudioProcessor processor;
    juce::File folder;
    std::unique_ptr<ModernPresetSelectorWrapper> browser;
    // Full path of each written preset and the drive value stored in it.
    std::map<juce::String, float> markers;
    int presetLoadedCalls = 0;
};
} // namespace

//==============================================================================
TEST_F (PresetBrowserTest, ThePresetListIsDepthFirstInCaseBlindPathOrder)
{
    struct Case
    {
        const char* name;
        Names files;
        Names others;   // files that are not presets
        Names expected;
    };

    // Files compare with their extension, so "alpha 2" and "alpha-2" come before "alpha": space
    // and hyphen sort before the dot. Folders have no extension, so there "alpha" leads. Letters
    // compare as capitals, which puts "_Init" after "Bass", and digits compare one by one, which
    // puts "10" before "2".
    const Case cases[] = {
        { "names", { "alpha", "alpha 2", "alpha-2", "alpha2", "Bass", "_Init", "10", "2" }, {},
          { "10", "2", "alpha 2", "alpha-2", "alpha", "alpha2", "Bass", "_Init" } },
        { "tree", { "b", "a", "B/e", "A/Deep/d", "A/c" }, {},
          { "a", "b", "A/c", "A/Deep/d", "B/e" } },
        { "folders", { "alpha2/p", "alpha-2/p", "alpha/p", "alpha 2/p" }, {},
          { "alpha/p", "alpha 2/p", "alpha-2/p", "alpha2/p" } },
        { "own presets before sub-folders", { "Z/z", "m", "Z/Y/y", "Z/a" }, {},
          { "m", "Z/a", "Z/z", "Z/Y/y" } },
        { "hidden ones too", { ".hidden", "a", ".Hidden/h" }, {},
          { ".hidden", "a", ".Hidden/h" } },
        { "only the extension counts", { "a" }, { "Favorites.txt", "b.zqpreset.bak", "c.txt", "Notes/d.txt" },
          { "a" } },
        { "empty", {}, {}, {} },
    };

    makeBrowser();

    for (const auto& c : cases)
    {
        SetUp();
        writePresets (c.files);
        for (const auto& other : c.others)
            ASSERT_TRUE (folder.getChildFile (other).create().wasOk());

        EXPECT_EQ (presetList(), c.expected) << c.name;
    }

    // A folder that does not exist has to give an empty list, just as an empty one does.
    folder.deleteRecursively();
    EXPECT_EQ (presetList(), Names()) << "no folder";
}

TEST_F (PresetBrowserTest, TheMenuModelListsFavouritesRootPresetsAndCategories)
{
    struct Case
    {
        const char* name;
        Names files;
        Names favourites;
        const char* currentText;
        Names expectedRows;
        int expectedCurrentId;
    };

    // Ids count every preset in the list, including those too deep for a row: "A/Deep/d" takes 3,
    // so "B/e" has 4. A favourite keeps the id it has in its own row. Stars at the end of the
    // current text are ignored, so "grit**" finds "grit", while a trailing space or another case
    // finds nothing.
    const Case cases[] = {
        { "default only", { "Default" }, {}, "Default",
          { "Default: Default#0" }, 0 },
        { "favourite in a category", { "b", "a", "User/c" }, { "User/c" }, "c",
          { "Favorites: c#2", "a: a#0", "b: b#1", "User: c#2" }, 2 },
        { "deeper presets only in the list", { "a", "b", "A/c", "A/Deep/d", "B/e" }, {}, "e*",
          { "a: a#0", "b: b#1", "A: c#2", "B: e#4" }, 4 },
        { "deep or missing favourites left out", { "a", "A/Deep/d" }, { "A/Deep/d", "gone" }, "",
          { "a: a#0" }, -1 },
        { "favourites in the order they were added", { "a", "b", "C/c" }, { "C/c", "gone", "a", "b" }, "a",
          { "Favorites: c#2 a#0 b#1", "a: a#0", "b: b#1", "C: c#2" }, 0 },
        { "empty and deeper-only folders give no row", { "a", "Outer/Inner/x" }, {}, "x",
          { "a: a#0" }, -1 },
        { "label without the folder's extension", { "Lo.Fi/grit" }, {}, "grit**",
          { "Lo: grit#0" }, 0 },
        { "the last match is current", { "Bass/Warm", "Drums/Warm" }, {}, "Warm",
          { "Bass: Warm#0", "Drums: Warm#1" }, 1 },
        { "a name that matches no preset", { "a" }, {}, "a ", { "a: a#0" }, -1 },
        { "names are compared exactly", { "a" }, {}, "A", { "a: a#0" }, -1 },
    };

    makeBrowser();

    for (const auto& c : cases)
    {
        SetUp();
        writePresets (c.files);
        // An empty folder is present in every case, so each expected list also shows that it gets
        // no row.
        ASSERT_TRUE (folder.getChildFile ("Empty").createDirectory().wasOk());
        for (const auto& favourite : c.favourites)
            presets().favoritesManager->addFavorite (preset (favourite));

        std::vector<PresetCategory> model;
        // Passed by reference and filled in together with the model; -1 stands for no current
        // preset.
        int currentId = -1;
        browser->buildMenuModel (folder, ".zqpreset", model, currentId, c.currentText);

        EXPECT_EQ (describe (model), c.expectedRows) << c.name;
        EXPECT_EQ (currentId, c.expectedCurrentId) << c.name;
    }
}

TEST_F (PresetBrowserTest, TheBarShowsTheCurrentNameAndItsModel)
{
    writePresets ({ "Default" });
    makeBrowser();

    // Nothing has been refreshed by hand yet, so the constructor alone must have filled the text
    // and the model.
    EXPECT_EQ (barText(), "Default");
    EXPECT_EQ (describe (browser->selector.categories), Names ({ "Default: Default#0" }));
    EXPECT_EQ (browser->selector.currentPresetId, 0);

    struct Case { const char* name; bool modified; const char* shown; int currentId; };
    // An empty name shows as "Init" only while unmodified; with the flag set just the star is
    // left. A name without a file is still shown but has no id. The stored name "Default*" loses
    // its star for the lookup and so finds id 0.
    const Case cases[] = {
        { "Default", true, "Default*", 0 },
        { "", false, "Init", -1 },
        { "", true, "*", -1 },
        { "Gone since", false, "Gone since", -1 },
        { "Default*", false, "Default*", 0 },
    };

    for (const auto& c : cases)
    {
        markCurrent (c.name, c.modified);
        // Updates the bar at once, so the cases need not wait for the browser's timer.
        browser->refresh();
        EXPECT_EQ (barText(), c.shown) << c.name;
        EXPECT_EQ (browser->selector.currentPresetId, c.currentId) << c.name;
    }

    browser->setBounds (0, 0, 300, 40);
    EXPECT_EQ (browser->selector.getBounds(), juce::Rectangle<int> (0, 0, 300, 40));
    EXPECT_TRUE (browser->selector.isVisible());
}

TEST_F (PresetBrowserTest, ChoosingAPresetInTheMenuLoadsItById)
{
    writePresets ({ "a", "b", "A/c", "A/Deep/d", "B/e" });
    makeBrowser();

    // Calls the handler that the browser attached to the bar, the same way a click in the menu
    // arrives.
    browser->selector.onPresetSelected (4);
    EXPECT_EQ (loadedPreset(), "B/e");
    EXPECT_EQ (nameNow(), "e");
    EXPECT_FALSE (flagNow());
    EXPECT_EQ (barText(), "e");
    EXPECT_EQ (browser->selector.currentPresetId, 4);
    EXPECT_EQ (presetLoadedCalls, 1);

    // A deeper preset has an id of its own in the list.
    browser->loadPresetById (3);
    EXPECT_EQ (loadedPreset(), "A/Deep/d");

    // The five presets have ids 0 to 4, so 5 is the first one past the end. A refused id must
    // leave the parameters, the name and the flag as they were.
    for (const int id : { -1, 5, 99 })
    {
        markCurrent ("Kept", true);
        browser->loadPresetById (id);
        EXPECT_EQ (loadedPreset(), "A/Deep/d") << id;
        EXPECT_EQ (nameNow(), "Kept") << id;
        EXPECT_TRUE (flagNow()) << id;
    }
}

TEST_F (PresetBrowserTest, PreviousAndNextWrapAroundThePresetList)
{
    struct Case
    {
        const char* name;
        Names files;
        const char* current;
        bool next;
        const char* expected;
    };

    // With five presets, next from "e" at 4 wraps to 0, and previous from "a" wraps to 4. An
    // unknown or empty name has no position, so next takes the first preset and previous the last.
    // A single preset steps onto itself, which loads it again. "Warm" is found at 0, so next gives
    // 1 and previous wraps to 2.
    const Case cases[] = {
        { "next from the last", { "a", "b", "A/c", "A/Deep/d", "B/e" }, "e", true, "a" },
        { "previous from the first", { "a", "b", "A/c", "A/Deep/d", "B/e" }, "a", false, "B/e" },
        { "next into a deeper folder", { "a", "b", "A/c", "A/Deep/d", "B/e" }, "c", true, "A/Deep/d" },
        { "previous out of a deeper folder", { "a", "b", "A/c", "A/Deep/d", "B/e" }, "e", false, "A/Deep/d" },
        { "next with an unknown name", { "a", "b", "B/e" }, "zzz", true, "a" },
        { "previous with an unknown name", { "a", "b", "B/e" }, "zzz", false, "B/e" },
        { "next with no name", { "a", "b" }, "", true, "a" },
        { "one preset", { "only" }, "only", true, "only" },
        // The first match in the list decides where the step starts.
        { "next from a namesake", { "Bass/Warm", "Drums/Warm", "Drums/Zed" }, "Warm", true, "Drums/Warm" },
        { "previous from a namesake", { "Bass/Warm", "Drums/Warm", "Drums/Zed" }, "Warm", false, "Drums/Zed" },
    };

    for (const auto& c : cases)
    {
        SetUp();
        writePresets (c.files);
        // Each case gets a new browser, so no file loaded in the case before can influence where
        // the step starts.
        makeBrowser();
        // The flag starts out set, so finding it cleared afterwards shows that a load took place.
        markCurrent (c.current, true);

        if (c.next)
            browser->loadNextPreset();
        else
            browser->loadPreviousPreset();

        EXPECT_EQ (loadedPreset(), c.expected) << c.name;
        // The name in the state is the last part of the path alone: "A/Deep/d" is stored as "d".
        EXPECT_EQ (nameNow(), juce::File (c.expected).getFileName()) << c.name;
        EXPECT_FALSE (flagNow()) << c.name;
        EXPECT_EQ (barText(), juce::File (c.expected).getFileName()) << c.name;
    }
}

// With no preset to step to, both calls must return before touching the name, the flag or a
// parameter.
TEST_F (PresetBrowserTest, PreviousAndNextInAnEmptyFolderChangeNothing)
{
    makeBrowser();
    markCurrent ("Kept", true);
    const auto drive = processor.driveParam->get();

    browser->loadNextPreset();
    browser->loadPreviousPreset();

    EXPECT_EQ (nameNow(), "Kept");
    EXPECT_TRUE (flagNow());
    EXPECT_EQ (processor.driveParam->get(), drive);
    EXPECT_TRUE (browser->selector.categories.empty());
}

TEST_F (PresetBrowserTest, SavingIntoACategory)
{
    writePresets ({ "a", "Bass/Warm" });
    makeBrowser();
    setReal (processor.driveParam, 11.0f);

    // The category folder is created when it is missing.
    browser->savePresetToCategory ("New", "User");
    EXPECT_TRUE (preset ("User/New").existsAsFile());
    EXPECT_EQ (nameNow(), "New");
    EXPECT_FALSE (flagNow());
    EXPECT_EQ (barText(), "New");
    EXPECT_EQ (describe (browser->selector.categories),
               Names ({ "a: a#0", "Bass: Warm#1", "User: New#2" }));
    EXPECT_EQ (browser->selector.currentPresetId, 2);

    // The same name in the same category replaces that file.
    setReal (processor.driveParam, 12.0f);
    // Next moves from "New" at 2 round to "a" at 0 and so replaces the live drive value. When 12
    // comes back after loading id 2, it can only have come from the overwritten file.
    browser->savePresetToCategory ("New", "User");
    browser->loadNextPreset();
    browser->loadPresetById (2);
    EXPECT_FLOAT_EQ (processor.driveParam->get(), 12.0f);
    // A single entry in the folder means that no second copy and no temporary file stayed behind.
    EXPECT_EQ (preset ("User/New").getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // The same name in another category is a second preset of that name.
    browser->savePresetToCategory ("Warm", "User");
    EXPECT_TRUE (preset ("Bass/Warm").existsAsFile());
    EXPECT_TRUE (preset ("User/Warm").existsAsFile());
    EXPECT_EQ (describe (browser->selector.categories),
               Names ({ "a: a#0", "Bass: Warm#1", "User: New#2 Warm#3" }));

    // No category: the preset folder itself. Names are kept as typed.
    browser->savePresetToCategory (" padded ", "");
    EXPECT_TRUE (folder.getChildFile (" padded .zqpreset").existsAsFile());
    EXPECT_EQ (nameNow(), " padded ");
    // The extension has to be appended to the whole name. Replacing whatever follows the last dot
    // would turn "My.Preset" into "My".
    browser->savePresetToCategory ("My.Preset", "User");
    EXPECT_TRUE (preset ("User/My.Preset").existsAsFile());
    EXPECT_EQ (nameNow(), "My.Preset");
}

TEST_F (PresetBrowserTest, ANameThatIsNotAPlainFileNameSavesNothing)
{
    writePresets ({ "a" });
    makeBrowser();
    markCurrent ("Before", true);
    // Brings the bar to "Before*" first, so the checks in the loop can tell an untouched bar from
    // one that was updated.
    browser->refresh();

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto before = everythingUnderHome();

    struct Case { juce::String name; juce::String category; };
    // Covers both kinds of slash, parent and current folder names, absolute paths and an empty
    // name, and then the same tricks in the category. An empty category is valid by itself and
    // means the preset folder, so in those rows the name is what must be refused.
    const Case cases[] = {
        { "../x", "User" },
        { "../../../x", "User" },
        { "a/b", "User" },
        { "a\\b", "User" },
        { "User/../../x", "" },
        { home.getChildFile ("absolute").getFullPathName(), "User" },
        { home.getChildFile ("absolute").getFullPathName(), "" },
        { "..", "User" },
        { ".", "User" },
        { "", "User" },
        { "x", "../Outside" },
        { "x", "A/B" },
        { "x", ".." },
        { "x", home.getChildFile ("Outside").getFullPathName() },
    };

    for (const auto& c : cases)
    {
        browser->savePresetToCategory (c.name, c.category);

        // The whole home folder is compared because a path that slipped through could create a
        // file or a folder well outside the preset folder.
        EXPECT_EQ (everythingUnderHome(), before) << c.name << " in " << c.category;
        EXPECT_EQ (nameNow(), "Before") << c.name << " in " << c.category;
        EXPECT_TRUE (flagNow()) << c.name << " in " << c.category;
        EXPECT_EQ (barText(), "Before*") << c.name << " in " << c.category;
    }
}

TEST_F (PresetBrowserTest, DeletingTheCurrentPreset)
{
    writePresets ({ "a", "User/Warm", "Other" });
    presets().favoritesManager->addFavorite (preset ("User/Warm"));
    makeBrowser();
    // The root presets "a" and "Other" take 0 and 1, so 2 is "User/Warm".
    browser->loadPresetById (2);
    setReal (processor.driveParam, 13.0f);
    // Taking a copy makes JUCE move pending parameter values into the tree first. The browser sees
    // that change and sets the flag, with no wait for a timer.
    processor.valueTreeState.copyState();
    ASSERT_TRUE (flagNow());

    browser->deleteCurrentPreset();
    EXPECT_FALSE (preset ("User/Warm").exists());
    EXPECT_EQ (nameNow(), "");
    EXPECT_FALSE (flagNow());
    EXPECT_EQ (barText(), "Init");
    EXPECT_EQ (describe (browser->selector.categories), Names ({ "a: a#0", "Other: Other#1" }));
    // The favourite stays in the file and is left out of the listing.
    EXPECT_TRUE (presets().favoritesManager->getEntries().contains (preset ("User/Warm").getRelativePathFrom (folder)));
    EXPECT_TRUE (folder.getChildFile ("Favorites.txt").loadFileAsString().contains ("Warm"));

    // Deleting again: there is no current name, so nothing happens.
    const auto remaining = everythingUnderHome();
    browser->deleteCurrentPreset();
    EXPECT_EQ (everythingUnderHome(), remaining);
    EXPECT_EQ (barText(), "Init");

    // A name that matches no file deletes nothing either.
    markCurrent ("Nothing", true);
    browser->deleteCurrentPreset();
    EXPECT_EQ (everythingUnderHome(), remaining);
    EXPECT_EQ (nameNow(), "Nothing");
    EXPECT_TRUE (flagNow());
}

TEST_F (PresetBrowserTest, DeleteRemovesTheLoadedPresetNotANamesake)
{
    // Each case makes one of two presets named "Warm" the loaded one by a different route. Delete
    // must then follow the file that was loaded or saved, since the name alone cannot tell them
    // apart.
    struct Case
    {
        const char* name;
        std::function<void (ModernPresetSelectorWrapper&)> select;
        const char* deleted;
        const char* kept;
    };

    // The menu model's ids: Bass/Warm 0, Drums/Warm 1, Drums/Zed 2.
    const Case cases[] = {
        { "chosen in the menu", [] (auto& b) { b.selector.onPresetSelected (1); }, "Drums/Warm", "Bass/Warm" },
        { "chosen in the menu, first", [] (auto& b) { b.selector.onPresetSelected (0); }, "Bass/Warm", "Drums/Warm" },
        { "reached with previous", [this] (auto& b) { markCurrent ("Zed", false); b.loadPreviousPreset(); }, "Drums/Warm", "Bass/Warm" },
        { "saved", [] (auto& b) { b.savePresetToCategory ("Warm", "Drums"); }, "Drums/Warm", "Bass/Warm" },
    };

    for (const auto& c : cases)
    {
        SetUp();
        writePresets ({ "Bass/Warm", "Drums/Warm", "Drums/Zed" });
        makeBrowser();
        c.select (*browser);
        ASSERT_EQ (nameNow(), "Warm") << c.name;

        // The current preset shows as the last match; delete still takes the loaded one.
        browser->deleteCurrentPreset();
        EXPECT_FALSE (preset (c.deleted).exists()) << c.name;
        EXPECT_TRUE (preset (c.kept).existsAsFile()) << c.name;
        EXPECT_EQ (barText(), "Init") << c.name;
    }

    // Without a file loaded here, or once that file is gone, the first file of the name
    // that the walk meets goes.
    for (const bool loadedFileGone : { false, true })
    {
        // Both rounds leave the browser without a usable loaded file, so delete has to fall back
        // to a search by name. One round removes the file behind the browser's back; the other
        // sets only the name and loads nothing.
        SetUp();
        writePresets ({ "Bass/Warm", "Drums/Warm", "Drums/Zed" });
        makeBrowser();

        if (loadedFileGone)
        {
            browser->loadPresetById (1);
            ASSERT_TRUE (preset ("Drums/Warm").deleteFile());
        }
        else
        {
            markCurrent ("Warm", false);
        }

        // Looked up before the deletion, because afterwards the same search would find the other
        // namesake or nothing.
        const auto expected = browser->findPresetFile (folder, "Warm", ".zqpreset");
        ASSERT_TRUE (expected.existsAsFile());
        browser->deleteCurrentPreset();
        EXPECT_FALSE (expected.exists());
        EXPECT_EQ (nameNow(), "");
        // Three files were written. Delete takes one, and in the round where the loaded file was
        // removed by hand another is already gone, which leaves one.
        EXPECT_EQ (presetList().size(), loadedFileGone ? 1u : 2u);
    }
}

TEST_F (PresetBrowserTest, ADeletionThatFailsKeepsTheName)
{
    // On POSIX systems root may remove entries from a folder without write permission, so the
    // failure this test needs could not be produced.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, where a read-only folder does not stop a deletion";

    writePresets ({ "a", "User/Warm" });
    makeBrowser();
    browser->loadPresetById (1);
    markCurrent ("Warm", true);
    browser->refresh();
    const auto category = preset ("User/Warm").getParentDirectory();
    // Removing a file needs write permission on its folder rather than on the file itself, so the
    // folder is the one to be locked.
    ASSERT_TRUE (category.setReadOnly (true, false));

    browser->deleteCurrentPreset();
    // Unlocked before the checks, so TearDown can empty the folder whatever they find.
    category.setReadOnly (false, false);

    EXPECT_TRUE (preset ("User/Warm").existsAsFile());
    EXPECT_EQ (nameNow(), "Warm");
    EXPECT_TRUE (flagNow());
    EXPECT_EQ (barText(), "Warm*");
}

TEST_F (PresetBrowserTest, AFolderLinkBackToAnAncestorIsNotFollowedInCircles)
{
    writePresets ({ "a", "A/c", "B/e" });
    namespace fs = std::filesystem;
    // Relative link targets are resolved from the folder that holds the link. "A/loop" and "up"
    // therefore lead to the preset folder itself and "B/self" leads to "B", which makes all three
    // cycles.
    const fs::path root (folder.getFullPathName().toStdString());
    std::error_code error;
    fs::create_directory_symlink ("..", root / "A" / "loop", error);
    ASSERT_FALSE (error) << error.message();
    fs::create_directory_symlink (".", root / "B" / "self", error);
    ASSERT_FALSE (error) << error.message();
    fs::create_directory_symlink (".", root / "up", error);
    ASSERT_FALSE (error) << error.message();
    // A link that is no cycle is followed.
    fs::create_directory_symlink ("B", root / "C", error);
    ASSERT_FALSE (error) << error.message();

    makeBrowser();

    // "C" points to a sibling, not to an ancestor, so its content is listed a second time under
    // its own path and with its own id.
    EXPECT_EQ (presetList(), Names ({ "a", "A/c", "B/e", "C/e" }));
    EXPECT_EQ (describe (browser->selector.categories), Names ({ "a: a#0", "A: c#1", "B: e#2", "C: e#3" }));

    markCurrent ("missing", false);
    // A search without a match has to visit the whole tree, so it would not end if the cycles were
    // followed.
    EXPECT_EQ (browser->findPresetFile (folder, "missing", ".zqpreset"), juce::File());
    browser->deleteCurrentPreset();
    browser->loadNextPreset();
    EXPECT_EQ (loadedPreset(), "a");

    // The name no longer fits the loaded preset "a", so the search by name decides. "B/e" and
    // "C/e" are one file reached by two paths, and deleting it removes both entries from the list.
    markCurrent ("e", false);
    browser->deleteCurrentPreset();
    EXPECT_EQ (presetList(), Names ({ "a", "A/c" }));
}

//==============================================================================
TEST_F (PresetBrowserTest, TheFirstParameterChangeMarksThePresetModified)
{
    writePresets ({ "Default" });
    makeBrowser();
    ASSERT_EQ (barText(), "Default");

    // Attached after the browser was built, so only the writes caused by the changes below are
    // counted.
    FlagWriteCounter counter;
    tree().addListener (&counter);

    setReal (processor.driveParam, 9.0f);
    // The framework copies the value into the state tree on its own timer.
    ASSERT_TRUE (waitUntil ([this] { return flagNow(); }, 2000));
    EXPECT_EQ (counter.writes, 1);
    EXPECT_TRUE (waitUntil ([this] { return barText() == "Default*"; }, 750)) << "within one tick of the browser";

    setReal (processor.driveParam, 9.5f);
    setReal (processor.mixParam, 50.0f);
    // Moves both new values into the tree right away; with the flag already set they must not lead
    // to another write.
    processor.valueTreeState.copyState();
    EXPECT_EQ (counter.writes, 1) << "the flag is written once";

    // The counter is a local object and the tree outlives it, so it has to be taken off the
    // listener list before it goes out of scope.
    tree().removeListener (&counter);
}

// Name and flag live in the same tree as the parameters, so the browser has to leave these two out
// when it watches for changes. Otherwise each load or save would mark the preset it had just set.
TEST_F (PresetBrowserTest, TheNameAndFlagAloneDoNotMarkThePresetModified)
{
    writePresets ({ "Default" });
    makeBrowser();

    markCurrent ("Other", false);
    markCurrent ("Another", false);
    EXPECT_FALSE (flagNow());
    EXPECT_TRUE (waitUntil ([this] { return barText() == "Another"; }, 750)) << "a change of the name from elsewhere";

    // Any other property of the tree marks it, parameters or not.
    tree().setProperty ("Something", 1, nullptr);
    EXPECT_TRUE (flagNow());
}

TEST_F (PresetBrowserTest, ALoadOrSaveShowsTheNameWithoutTheMark)
{
    // A value off the parameter's grid, which the framework writes back rounded.
    const auto file = writePreset ("Rough.zqpreset");
    {
        auto state = processor.valueTreeState.copyState();
        state.setProperty (currentPreset, "Rough", nullptr);
        // With steps of 0.001 and 1, these values become 7.3 and 123. The rounded values reach the
        // tree after the load and must not be taken for an edit by the user.
        state.getChildWithProperty ("id", "drive").setProperty ("value", "7.30042", nullptr);
        state.getChildWithProperty ("id", "highpassFreq").setProperty ("value", "123.4567", nullptr);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*state.createXml(), block);
        ASSERT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
    }
    writePresets ({ "Smooth" });

    struct Case
    {
        const char* name;
        std::function<void (ModernPresetSelectorWrapper&)> operation;
        const char* shown;
    };

    // "Rough" has id 0 and "Smooth" id 1, so next and previous from "Smooth" both arrive at
    // "Rough". Saving comes last because it adds a file, and the checks after the loop read that
    // file.
    const Case cases[] = {
        { "chosen in the menu", [] (auto& b) { b.selector.onPresetSelected (0); }, "Rough" },
        { "next", [this] (auto& b) { markCurrent ("Smooth", true); b.loadNextPreset(); }, "Rough" },
        { "previous", [this] (auto& b) { markCurrent ("Smooth", true); b.loadPreviousPreset(); }, "Rough" },
        { "chosen in the menu, on the grid", [] (auto& b) { b.selector.onPresetSelected (1); }, "Smooth" },
        // A change that the framework has not copied into the tree yet goes into the file.
        { "saved", [] (auto& b) { b.savePresetToCategory ("Saved", "User"); }, "Saved" },
    };

    makeBrowser();

    for (const auto& c : cases)
    {
        // Leaves two changes that may not have reached the tree yet when the operation starts.
        // They must not mark the preset once it has been loaded or saved.
        setReal (processor.driveParam, 2.0f);
        setReal (processor.highpassFreqParam, 300.0f);
        c.operation (*browser);

        EXPECT_FALSE (flagNow()) << c.name;
        EXPECT_EQ (barText(), c.shown) << c.name;
        // Runs the message loop well beyond the 750 ms that other tests allow for a tick, so a
        // late write into the tree would show up in the second pair of checks.
        pump (1100);
        EXPECT_FALSE (flagNow()) << c.name;
        EXPECT_EQ (barText(), c.shown) << c.name;
    }

    juce::MemoryBlock saved;
    ASSERT_TRUE (preset ("User/Saved").loadFileAsData (saved));
    const auto stored = juce::ValueTree::fromXml (*juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize())));
    EXPECT_FALSE (static_cast<bool> (stored[presetModified]));
    // 2.0 was set just before the save, so finding it in the file shows that the newest value was
    // included.
    EXPECT_FLOAT_EQ (static_cast<float> (stored.getChildWithProperty ("id", "drive")["value"]), 2.0f);

    // After a load or save the next change marks the preset again.
    setReal (processor.driveParam, 3.0f);
    EXPECT_TRUE (waitUntil ([this] { return barText() == "Saved*"; }, 2000));
}

TEST_F (PresetBrowserTest, AFailedLoadOrSaveLeavesTheNameAndFlag)
{
    writePresets ({ "Bass/Warm" });
    ASSERT_TRUE (folder.getChildFile ("Drums").createDirectory().wasOk());
    ASSERT_TRUE (preset ("Drums/Warm").replaceWithText ("not a preset"));
    // A file where the category folder should be.
    ASSERT_TRUE (folder.getChildFile ("User").create().wasOk());
    makeBrowser();
    // Makes "Bass/Warm" the loaded preset. The unreadable "Drums/Warm" has id 1 and the same name,
    // so a wrong change of the loaded file would go unnoticed until the deletion at the end.
    browser->selector.onPresetSelected (0);
    ASSERT_EQ (loadedPreset(), "Bass/Warm");

    // Both flag values are tried, because a failed operation must keep the flag rather than set it
    // to one fixed value.
    for (const bool modified : { true, false })
    {
        markCurrent ("Warm", modified);
        browser->refresh();

        browser->selector.onPresetSelected (1);
        EXPECT_EQ (nameNow(), "Warm") << modified;
        EXPECT_EQ (flagNow(), modified) << modified;
        EXPECT_EQ (barText(), modified ? "Warm*" : "Warm") << modified;

        // The plain file called "User" stands where the folder is needed, so the category cannot
        // be created and the save has to fail.
        browser->savePresetToCategory ("New", "User");
        EXPECT_EQ (nameNow(), "Warm") << modified;
        EXPECT_EQ (flagNow(), modified) << modified;
        EXPECT_EQ (barText(), modified ? "Warm*" : "Warm") << modified;
    }

    // The unreadable namesake never became the loaded preset, so delete leaves it.
    browser->deleteCurrentPreset();
    EXPECT_FALSE (preset ("Bass/Warm").exists());
    EXPECT_TRUE (preset ("Drums/Warm").existsAsFile());
}

TEST_F (PresetBrowserTest, ADamagedPresetChangesNothingAndTheNextPresetStillLoads)
{
    writePresets ({ "Good" });
    const auto damaged = preset ("Damaged");
    makeBrowser();

    // An input without a kept parameter must be rejected as a whole. The others are usable in
    // part: the kept parameter holds its old value while the loaded one takes the value from the
    // file.
    for (const auto& input : DamagedInputs::states())
    {
        SCOPED_TRACE (input.name);
        ASSERT_TRUE (damaged.replaceWithData (input.bytes.getData(), input.bytes.getSize()));

        // The list is "Damaged", "Good".
        browser->loadPresetById (1);
        ASSERT_EQ (loadedPreset(), "Good");
        // An edit on top of the loaded preset gives the rejected load something to lose: it would
        // vanish if the parameters were reset, and the star with it if the flag were cleared.
        setReal (processor.toneParam, 4.0f);
        const auto stateBefore = stateOf (processor);
        const auto filesBefore = everythingUnderHome();
        const auto keptValue = input.keptParameter.isEmpty()
                                   ? 0.0f
                                   : processor.valueTreeState.getRawParameterValue (input.keptParameter)->load();

        browser->loadPresetById (0);
        browser->refresh();

        if (input.keptParameter.isEmpty())
        {
            // Parameters, name and modified flag alike.
            EXPECT_EQ (stateOf (processor), stateBefore);
            EXPECT_EQ (barText(), "Good*");
        }
        else
        {
            EXPECT_EQ (processor.valueTreeState.getRawParameterValue (input.keptParameter)->load(), keptValue);
            EXPECT_NEAR (processor.valueTreeState.getRawParameterValue (input.loadedParameter)->load(), input.loadedValue, 1.0e-4f);
            EXPECT_EQ (nameNow(), "Damaged");
        }

        EXPECT_EQ (everythingUnderHome(), filesBefore);
        // The size alone would not show a rewrite of equal length, so the bytes are compared as
        // well.
        juce::MemoryBlock onDisk;
        EXPECT_TRUE (damaged.loadFileAsData (onDisk));
        EXPECT_EQ (onDisk, input.bytes);
    }

    // Loading the intact preset once more after all the damaged ones shows that none of them left
    // the browser stuck, and it clears the star.
    browser->loadPresetById (1);
    browser->refresh();
    EXPECT_EQ (loadedPreset(), "Good");
    EXPECT_EQ (barText(), "Good");
}

// The browser is what sets the flag, so its destruction has to end that. A listener left behind in
// the tree would be called here on a destroyed object.
TEST_F (PresetBrowserTest, NothingMarksThePresetOnceTheBrowserIsGone)
{
    writePresets ({ "Default" });
    makeBrowser();
    browser.reset();

    setReal (processor.driveParam, 9.0f);
    processor.valueTreeState.copyState();
    EXPECT_FALSE (flagNow());
}

TEST_F (PresetBrowserTest, ARestoredStateReachesTheBarWithinATick)
{
    writePresets ({ "Default", "a" });
    makeBrowser();

    // Captures a state named "a" with the flag set, then goes back to "Default", so that restoring
    // it changes both the name and the flag.
    juce::MemoryBlock state;
    markCurrent ("a", true);
    processor.getStateInformation (state);
    markCurrent ("Default", false);
    ASSERT_TRUE (waitUntil ([this] { return barText() == "Default"; }, 750));
    pump (600);

    // A file added from outside shows at the next refresh, not before.
    writePresets ({ "b" });
    // The name stays the same during this wait, so ticks alone must not rebuild the model; it
    // still has the two rows from before "b" was written.
    pump (600);
    EXPECT_EQ (browser->selector.categories.size(), 2u);

    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_TRUE (waitUntil ([this] { return barText() == "a*"; }, 750));
    // The change of name brings a full rebuild, which now picks up "b" as well and moves "Default"
    // from 1 to 2.
    EXPECT_EQ (describe (browser->selector.categories), Names ({ "a: a#0", "b: b#1", "Default: Default#2" }));
    EXPECT_EQ (browser->selector.currentPresetId, 0);
}

//==============================================================================
TEST_F (PresetBrowserTest, TheMenuGetsTheFavouritesAndTheHeartHandler)
{
    writePresets ({ "a", "b", "User/c", "User/d" });
    makeBrowser();
    auto& bar = browser->selector;

    // Stands in for opening the menu: the test creates the menu object and calls the hook itself,
    // which is where the browser hands over the favourites and the heart handler.
    bar.menu = std::make_unique<ModernPresetMenu>();
    ASSERT_TRUE (bar.onMenuCreated);
    bar.onMenuCreated();
    auto& menu = *bar.menu;
    ASSERT_NE (menu.subMenu, nullptr);
    EXPECT_EQ (menu.favoritesManager, presets().favoritesManager.get());
    EXPECT_EQ (menu.subMenu->favoritesManager, presets().favoritesManager.get());
    ASSERT_TRUE (menu.subMenu->onHeartClicked);

    // With no row open the heart only toggles the favourite.
    menu.categories = bar.categories;
    menu.openRow = -1;
    menu.subMenu->onHeartClicked (preset ("b"));
    EXPECT_TRUE (presets().favoritesManager->isFavorite (preset ("b")));
    EXPECT_EQ (describe (menu.categories), Names ({ "a: a#0", "b: b#1", "User: c#2 d#3" }));
    menu.subMenu->onHeartClicked (preset ("b"));
    EXPECT_FALSE (presets().favoritesManager->isFavorite (preset ("b")));

    // With a row open the model is rebuilt for the bar and the menu.
    markCurrent ("d", true);
    // The rows are "a", "b" and "User", so 2 opens "User". Its preset "d" is the current one, with
    // id 3.
    menu.openRow = 2;
    menu.subMenu->onHeartClicked (preset ("User/c"));
    const Names withFavourite ({ "Favorites: c#2", "a: a#0", "b: b#1", "User: c#2 d#3" });
    EXPECT_EQ (describe (menu.categories), withFavourite);
    EXPECT_EQ (describe (bar.categories), withFavourite);
    // Ids come from the file list, so the additional "Favorites" row leaves them alone; only row
    // numbers move.
    EXPECT_EQ (menu.currentPresetId, 3);
    EXPECT_EQ (bar.currentPresetId, 3);
    EXPECT_TRUE (folder.getChildFile ("Favorites.txt").loadFileAsString().contains ("c.zqpreset"));

    // The list shown again is the open row's, which the new "Favorites" row moved down.
    EXPECT_EQ (menu.openRow, 3);
    // Writes each shown item as its name, with "+" for a favourite and "@" for the current preset.
    const auto itemNames = [&menu]
    {
        Names names;
        for (const auto& item : menu.subMenu->getItems())
            names.push_back (item.name.toStdString() + (item.isFavorite ? "+" : "") + (item.isCurrent ? "@" : ""));
        return names;
    };
    EXPECT_EQ (itemNames(), Names ({ "c+", "d@" }));

    // And back up when the last favourite goes.
    menu.subMenu->onHeartClicked (preset ("User/c"));
    EXPECT_EQ (describe (menu.categories), Names ({ "a: a#0", "b: b#1", "User: c#2 d#3" }));
    EXPECT_EQ (menu.openRow, 2);
    EXPECT_EQ (itemNames(), Names ({ "c", "d@" }));

    // In the open "Favorites" row itself, the row stays open while it has items.
    menu.subMenu->onHeartClicked (preset ("User/c"));
    menu.subMenu->onHeartClicked (preset ("a"));
    menu.showSubMenu (0);
    ASSERT_EQ (itemNames(), Names ({ "c+", "a+" }));
    menu.subMenu->onHeartClicked (preset ("a"));
    // One favourite is left, so the row still exists at 0 and must stay open with the shorter
    // list.
    EXPECT_EQ (menu.openRow, 0);
    EXPECT_EQ (itemNames(), Names ({ "c+" }));
    EXPECT_EQ (describe (bar.categories), withFavourite);
}
