/*
 * Runs FavoritesManager against a real folder on disk and checks both the list it holds and the
 * exact bytes of Favorites.txt. A test creates empty preset files, in some cases writes the list
 * by hand, then builds a manager on the folder and changes it. A handwritten starting list has to
 * be in place before the manager is built, because one that already holds entries does not pick up
 * later edits to the file. Entries are paths relative to the folder, while the add, remove and
 * toggle calls take full files.
 */
#include "presets/FavoritesManager.h"
#include "tests/TestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <unistd.h>

namespace
{
class FavoritesTest : public ::testing::Test
{
protected:
    // The last test also calls this directly, once per case, so it has to work again after the
    // folder has been deleted.
    void SetUp() override
    {
        folder = freshFolder ("zelvaron-favourites");
        ASSERT_TRUE (folder.isDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Creates an (empty) preset file at the given path inside the folder.
    juce::File makePreset (const juce::String& relativePath) const
    {
        // Creating a file also creates its missing parent folders, so a path under "User" needs no
        // preparation.
        const auto file = folder.getChildFile (relativePath);
        EXPECT_TRUE (file.create().wasOk());
        return file;
    }

    juce::File favouritesFile() const { return folder.getChildFile ("Favorites.txt"); }

    // A missing file and an empty one both come back as an empty string, so a test that cares
    // about the difference also checks that the file exists.
    std::string favouritesBytes() const
    {
        juce::MemoryBlock data;
        favouritesFile().loadFileAsData (data);
        return data.toString().toStdString();
    }

    void writeFavourites (const char* bytes) const
    {
        // Writes exactly the given characters, without a terminating zero or an added line ending,
        // so tests control every byte of the list.
        ASSERT_TRUE (favouritesFile().replaceWithData (bytes, std::strlen (bytes)));
    }

    // Entries are stored with the platform's own separator, so expected paths are built with it
    // rather than with a fixed slash.
    static juce::String inUser (const juce::String& name)
    {
        return "User" + juce::File::getSeparatorString() + name;
    }

    juce::File folder;
};
} // namespace

TEST_F (FavoritesTest, NothingIsWrittenUntilTheListChanges)
{
    const auto preset = makePreset ("A.zqpreset");

    FavoritesManager favourites (folder);
    EXPECT_TRUE (favourites.getEntries().isEmpty());
    EXPECT_FALSE (favourites.isFavorite (preset));
    EXPECT_TRUE (favourites.getFavoriteFiles().isEmpty());
    // Building a manager and asking it questions must leave no file behind; the first add creates
    // it.
    EXPECT_FALSE (favouritesFile().exists());

    favourites.addFavorite (preset);
    EXPECT_TRUE (favouritesFile().existsAsFile());
}

TEST_F (FavoritesTest, AddingKeepsOrderWritesCrLfUtf8AndSkipsAnExistingEntry)
{
    // The two escapes are the UTF-8 bytes of one accented letter. The following "r" is not a hex
    // digit, so it ends the second escape.
    const auto warm = makePreset (juce::String::fromUTF8 ("W\xc3\xa4rme.zqpreset"));
    const auto bass = makePreset (inUser ("Bass.zqpreset"));

    FavoritesManager favourites (folder);
    favourites.addFavorite (warm);
    favourites.addFavorite (bass);

    // UTF-8 without a byte-order mark, every line ending in CR LF, in the order added.
    EXPECT_EQ (favouritesBytes(), "W\xc3\xa4rme.zqpreset\r\n" + inUser ("Bass.zqpreset").toStdString() + "\r\n");
    EXPECT_EQ (favourites.getFavoriteFiles(), (juce::Array<juce::File> { warm, bass }));
    EXPECT_TRUE (favourites.isFavorite (bass));

    // A second add of the same preset must not touch the file at all.
    writeFavourites ("untouched");
    favourites.addFavorite (bass);
    EXPECT_EQ (favourites.getEntries().size(), 2);
    EXPECT_EQ (favouritesBytes(), "untouched");
}

TEST_F (FavoritesTest, ReadingTrimsEachLineAndSkipsBlankOnes)
{
    const auto entry = inUser ("A.zqpreset");
    const auto preset = makePreset (entry);

    // The same single entry in four forms: CR LF with spaces, LF with tabs, no line ending at all,
    // and CR alone.
    const std::string files[] = {
        "  " + entry.toStdString() + "  \r\n\r\n",
        "\n\t" + entry.toStdString() + "\t\n   \n",
        entry.toStdString(),
        "\r" + entry.toStdString() + "\r\r",
    };

    for (const auto& content : files)
    {
        writeFavourites (content.c_str());
        FavoritesManager favourites (folder);
        EXPECT_EQ (favourites.getEntries(), juce::StringArray (entry)) << content;
        EXPECT_TRUE (favourites.isFavorite (preset)) << content;
    }
}

TEST_F (FavoritesTest, DuplicatesAreKeptAndRemovedTogether)
{
    const auto a = makePreset ("A.zqpreset");
    makePreset ("B.zqpreset");
    writeFavourites ("A.zqpreset\r\nB.zqpreset\r\nA.zqpreset\r\n");

    FavoritesManager favourites (folder);
    EXPECT_EQ (favourites.getEntries(), juce::StringArray ("A.zqpreset", "B.zqpreset", "A.zqpreset"));

    // One call takes out both copies of A, the first and the third line, and leaves B.
    favourites.removeFavorite (a);
    EXPECT_EQ (favourites.getEntries(), juce::StringArray ("B.zqpreset"));
    EXPECT_FALSE (favourites.isFavorite (a));
    EXPECT_EQ (favouritesBytes(), "B.zqpreset\r\n");
}

TEST_F (FavoritesTest, RemovingANonFavouriteStillRewritesTheFile)
{
    const auto other = makePreset ("Other.zqpreset");
    makePreset ("A.zqpreset");
    writeFavourites ("  A.zqpreset\n\n");

    FavoritesManager favourites (folder);
    // The entry list does not change, yet the file is saved: the leading spaces and the blank line
    // go, and LF becomes CR LF.
    favourites.removeFavorite (other);

    // Same entries, written out again in the file's own form.
    EXPECT_EQ (favourites.getEntries(), juce::StringArray ("A.zqpreset"));
    EXPECT_EQ (favouritesBytes(), "A.zqpreset\r\n");
}

TEST_F (FavoritesTest, TogglingTheLastFavouriteOffLeavesAnEmptyFile)
{
    const auto preset = makePreset ("A.zqpreset");

    FavoritesManager favourites (folder);
    // The result says whether the change was saved, not whether the preset is now a favourite, so
    // it is true for switching on and for switching off.
    EXPECT_TRUE (favourites.toggleFavorite (preset)) << "written";
    EXPECT_TRUE (favourites.isFavorite (preset));
    EXPECT_EQ (favouritesBytes(), "A.zqpreset\r\n");

    EXPECT_TRUE (favourites.toggleFavorite (preset)) << "written";
    EXPECT_FALSE (favourites.isFavorite (preset));
    EXPECT_TRUE (favouritesFile().existsAsFile());
    // An empty list is saved as a file of zero bytes, without a lone line ending, and the file is
    // not deleted.
    EXPECT_EQ (favouritesFile().getSize(), 0);
}

TEST_F (FavoritesTest, AMissingFileStaysListedAndSavedButIsNotReturned)
{
    const auto gone = makePreset ("Gone.zqpreset");
    const auto kept = makePreset (inUser ("Kept.zqpreset"));

    FavoritesManager favourites (folder);
    favourites.addFavorite (kept);
    favourites.addFavorite (gone);
    // Deleted after being added, so the manager already holds the entry when its file disappears.
    ASSERT_TRUE (gone.deleteFile());

    EXPECT_EQ (favourites.getFavoriteFiles(), juce::Array<juce::File> { kept });
    // Membership goes by the stored path and not by whether the file exists; getFavoriteFiles is
    // the call that leaves missing files out.
    EXPECT_TRUE (favourites.isFavorite (gone));

    favourites.saveFavorites();
    // A second manager reads the list from disk, which shows that the missing preset was saved and
    // not just remembered.
    FavoritesManager reread (folder);
    EXPECT_EQ (reread.getEntries(), juce::StringArray (inUser ("Kept.zqpreset"), "Gone.zqpreset"));
    EXPECT_EQ (reread.getFavoriteFiles(), juce::Array<juce::File> { kept });
}

TEST_F (FavoritesTest, EntriesAreCaseSensitive)
{
    const auto preset = makePreset (inUser ("Warm.zqpreset"));
    const auto otherCaseFolder = makePreset ("user" + juce::File::getSeparatorString() + "Warm.zqpreset");
    const auto otherCaseName = makePreset (inUser ("warm.zqpreset"));

    FavoritesManager favourites (folder);
    favourites.addFavorite (preset);

    EXPECT_TRUE (favourites.isFavorite (preset));
    EXPECT_FALSE (favourites.isFavorite (otherCaseFolder));
    EXPECT_FALSE (favourites.isFavorite (otherCaseName));

    favourites.addFavorite (otherCaseName);
    // Names that differ in case count as two entries, so the second add is not skipped as a
    // duplicate.
    EXPECT_EQ (favourites.getEntries().size(), 2);
}

TEST_F (FavoritesTest, AChangeThatCannotBeWrittenIsNotKept)
{
    // Declared before the cases because one of them captures it by reference. Filling the optional
    // starts the limit and resetting it ends the limit.
    std::optional<ScopedFileSizeLimit> sizeLimit;

    struct Case
    {
        const char* name;
        // Root is not held back by folder permissions, so the read-only case proves nothing when
        // run as root and is skipped there. The size limit works for root too.
        bool stopsRoot;
        std::function<void (bool)> makeWritesFail;
    };

    // The limit of 4 bytes is below both results: each entry takes 12 bytes with its line ending,
    // so the add would write 36 and the remove 12.
    const Case cases[] = {
        { "read-only folder", false, [this] (bool fail) { EXPECT_TRUE (folder.setReadOnly (fail, false)); } },
        // Shorter than either new file, so both the add and the remove are cut short.
        { "write cut short", true, [&sizeLimit] (bool fail) { if (fail) sizeLimit.emplace (4); else sizeLimit.reset(); } },
    };

    for (const auto& c : cases)
    {
        if (! c.stopsRoot && geteuid() == 0)
            continue; // the unprivileged run of this test covers it

        // Gives each case a new folder, as the loop deletes the previous one at its end.
        SetUp();
        const auto a = makePreset ("A.zqpreset");
        const auto b = makePreset ("B.zqpreset");
        const auto extra = makePreset ("C.zqpreset");
        writeFavourites ("A.zqpreset\r\nB.zqpreset\r\n");
        FavoritesManager favourites (folder);
        const auto entries = favourites.getEntries();
        // Counted before the failing writes, so a temporary file left by an abandoned save would
        // raise the number.
        const auto children = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*");

        c.makeWritesFail (true);
        EXPECT_FALSE (favourites.toggleFavorite (extra)) << c.name << ": adding";
        EXPECT_FALSE (favourites.toggleFavorite (b)) << c.name << ": removing";
        // Writing has to work again before the checks below, since the last toggle must succeed
        // and the folder must be deletable.
        c.makeWritesFail (false);

        EXPECT_EQ (favourites.getEntries(), entries) << c.name;
        EXPECT_FALSE (favourites.isFavorite (extra)) << c.name;
        EXPECT_TRUE (favourites.isFavorite (b)) << c.name;
        EXPECT_EQ (favouritesBytes(), "A.zqpreset\r\nB.zqpreset\r\n") << c.name;
        EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), children.size())
            << c.name << ": nothing left behind";

        // The failed add never reaches the file later either.
        EXPECT_TRUE (favourites.toggleFavorite (a)) << c.name;
        // Removing A saves the list again. B alone remains, so neither the failed add of C nor the
        // failed removal of B was held back for a later save.
        EXPECT_EQ (favouritesBytes(), "B.zqpreset\r\n") << c.name;
        folder.deleteRecursively();
    }
}
