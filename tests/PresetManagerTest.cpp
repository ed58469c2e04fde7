/*
 * Tests how preset files are created on first start, saved and loaded, using a real processor and
 * the real file system. Files are checked in two ways: as raw bytes against the processor's state,
 * and as a parameter tree parsed back from the file. The current preset's name and its modified
 * flag are two properties on the root of that tree, so tests plant them with markCurrent before an
 * operation and read them back afterwards. The first-start tests delete the preset root before
 * they construct a processor, because the constructor does the work they examine.
 */
#include "presets/ProcessorPresetManager.h"
#include "processor/ZelvaronAudioProcessor.h"
#include "tests/TestHelpers.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
const juce::Identifier currentPreset ("Current_Selected_Preset");
const juce::Identifier presetModified ("Preset_Has_Been_Modified");

// The result of the load is ignored, so a missing file gives an empty block and shows up as a
// mismatch in the caller's comparison.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// The parameter tree stored in a preset file; invalid when the file holds no state.
juce::ValueTree storedTree (const juce::File& file)
{
    const auto data = bytesOf (file);

    // JUCE returns null here unless the data begins with its own binary header, which sends
    // arbitrary bytes to the invalid tree below.
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), static_cast<int> (data.getSize())))
        return juce::ValueTree::fromXml (*xml);

    return {};
}

juce::String nameOf (const ZelvaronAudioProcessor& processor)
{
    return processor.valueTreeState.state[currentPreset].toString();
}

// An absent property also converts to false. Where the difference between absent and false
// matters, ask the tree with hasProperty instead.
bool flagOf (const ZelvaronAudioProcessor& processor)
{
    return processor.valueTreeState.state[presetModified];
}

// This is the user's own application data, not the fixture's folder. The first-start tests delete
// it whole, so run them under a home directory that holds no presets worth keeping.
juce::File presetRoot()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("KM Presets");
}

juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    // Hidden files included: nothing may be left behind by a save.
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (file.getFileName());
    // The directory listing comes in no fixed order; sorting lets callers compare it with a
    // literal list.
    names.sort (false);
    return names;
}

// The processor is a member and is therefore constructed before SetUp runs, with its own preset
// folder already chosen. Tests reach the fresh folder by passing full file paths to savePreset and
// loadPreset.
class PresetFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = freshFolder ("zelvaron-presets");
        ASSERT_TRUE (folder.isDirectory());
    }

    void TearDown() override
    {
        // A test may leave the folder read-only, and its entries cannot be deleted until write
        // permission is back.
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    ProcessorPresetManager& presets() { return *processor.presetManager; }

    // Plants values that a successful save or load would replace, so a test can tell whether the
    // operation touched them.
    void markCurrent (const juce::String& name, bool modified)
    {
        processor.valueTreeState.state.setProperty (currentPreset, name, nullptr);
        processor.valueTreeState.state.setProperty (presetModified, modified, nullptr);
    }

    juce::File folder;
    ZelvaronAudioProcessor processor;
};
} // namespace

TEST (PresetFirstStart, CreatesTheFolderAndADefaultPresetWithEveryDefault)
{
    presetRoot().deleteRecursively();
    ASSERT_FALSE (presetRoot().exists());

    ZelvaronAudioProcessor processor;
    const auto folder = presetRoot().getChildFile ("Zelvaron");

    ASSERT_NE (processor.presetManager, nullptr);
    ASSERT_NE (processor.presetManager->favoritesManager, nullptr);
    EXPECT_EQ (processor.presetManager->presetDirectory, folder);
    EXPECT_EQ (processor.presetManager->presetExtension, ".zqpreset");
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (nameOf (processor), "Default");
    EXPECT_FALSE (flagOf (processor));

    // Only the preset itself: no favourites file, no leftover from writing it.
    EXPECT_EQ (fileNamesIn (folder), juce::StringArray ("Default.zqpreset"));

    const auto stored = storedTree (folder.getChildFile ("Default.zqpreset"));
    ASSERT_TRUE (stored.isValid());
    EXPECT_EQ (stored[currentPreset].toString(), "Default");
    EXPECT_FALSE (static_cast<bool> (stored[presetModified]));

    // The stored value is in the parameter's real range while getDefaultValue is normalised to 0
    // to 1, hence the conversion before comparing.
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto entry = stored.getChildWithProperty ("id", ranged->getParameterID());
        ASSERT_TRUE (entry.isValid()) << ranged->getParameterID();
        EXPECT_FLOAT_EQ (static_cast<float> (entry["value"]), ranged->convertFrom0to1 (ranged->getDefaultValue()))
            << ranged->getParameterID();
    }
}

// The file on disk says "Mine" with a drive of 9.0. Afterwards its bytes are the same, yet the
// processor is called "Default" and has the default drive, so the file was neither overwritten nor
// loaded.
TEST (PresetFirstStart, LeavesAnExistingDefaultPresetUntouched)
{
    presetRoot().deleteRecursively();
    const auto defaultFile = presetRoot().getChildFile ("Zelvaron").getChildFile ("Default.zqpreset");

    juce::XmlElement other ("Parameters");
    other.setAttribute ("Current_Selected_Preset", "Mine");
    auto* storedDrive = other.createNewChildElement ("PARAM");
    storedDrive->setAttribute ("id", "drive");
    storedDrive->setAttribute ("value", 9.0);
    juce::MemoryBlock otherBlob;
    juce::AudioProcessor::copyXmlToBinary (other, otherBlob);
    ASSERT_TRUE (defaultFile.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (defaultFile.replaceWithData (otherBlob.getData(), otherBlob.getSize()));

    ZelvaronAudioProcessor processor;

    EXPECT_EQ (bytesOf (defaultFile), otherBlob);
    EXPECT_EQ (nameOf (processor), "Default");
    EXPECT_FALSE (flagOf (processor));
    const juce::RangedAudioParameter& drive = *processor.driveParam;
    EXPECT_FLOAT_EQ (processor.driveParam->get(), drive.convertFrom0to1 (drive.getDefaultValue()));
}

// A regular file stands where the parent folder should be, so creating the preset folder must
// fail. The second manager works on the fixture's processor and still resets the name and the
// flag.
TEST_F (PresetFilesTest, AFolderThatCannotBeCreatedIsSilent)
{
    const auto blocker = folder.getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.create().wasOk());

    markCurrent ("Before", true);
    ProcessorPresetManager manager (processor, processor.valueTreeState, blocker.getChildFile ("Zelvaron"), ".zqpreset");

    EXPECT_TRUE (blocker.existsAsFile());
    EXPECT_NE (manager.favoritesManager, nullptr);
    EXPECT_EQ (nameOf (processor), "Default");
    EXPECT_FALSE (flagOf (processor));
}

TEST_F (PresetFilesTest, SavingOverAnExistingPresetLeavesOnlyTheNewState)
{
    const auto file = folder.getChildFile ("Warm.zqpreset");
    // With a long old file, a save that overwrote in place without truncating would leave a tail
    // of 0x5a bytes, which the byte comparison below would catch.
    juce::MemoryBlock oldContent (100000);
    oldContent.fillWith (0x5a);
    ASSERT_TRUE (file.replaceWithData (oldContent.getData(), oldContent.getSize()));

    setReal (processor.driveParam, 7.5f);
    markCurrent ("Something else", true);
    EXPECT_TRUE (presets().savePreset (file));

    EXPECT_EQ (nameOf (processor), "Warm");
    EXPECT_FALSE (flagOf (processor));
    // The file matches the state taken after the save, so the new name and the cleared flag must
    // already be in the tree when the bytes are written.
    EXPECT_EQ (bytesOf (file), stateOf (processor));

    const auto stored = storedTree (file);
    ASSERT_TRUE (stored.isValid());
    EXPECT_EQ (stored[currentPreset].toString(), "Warm");
    EXPECT_FALSE (static_cast<bool> (stored[presetModified]));
    EXPECT_EQ (fileNamesIn (folder), juce::StringArray ("Warm.zqpreset"));
}

TEST_F (PresetFilesTest, ThePresetIsNamedAfterItsFile)
{
    setReal (processor.driveParam, 7.5f);
    presets().savePreset (folder.getChildFile ("A.zqpreset"));
    // The copy still has "A" stored inside it. Loading it as "B" further down proves that the name
    // comes from the file name and not from the stored property.
    ASSERT_TRUE (folder.getChildFile ("A.zqpreset").copyFileTo (folder.getChildFile ("B.zqpreset")));

    // Just the last extension is removed, so the inner dot stays in the name.
    presets().savePreset (folder.getChildFile ("My.Preset.zqpreset"));
    EXPECT_EQ (nameOf (processor), "My.Preset");
    EXPECT_EQ (storedTree (folder.getChildFile ("My.Preset.zqpreset"))[currentPreset].toString(), "My.Preset");

    setReal (processor.driveParam, 2.0f);
    markCurrent ("Elsewhere", true);
    presets().loadPreset (folder.getChildFile ("B.zqpreset"));
    EXPECT_EQ (nameOf (processor), "B");
    EXPECT_FALSE (flagOf (processor));
    EXPECT_FLOAT_EQ (processor.driveParam->get(), 7.5f);

    markCurrent ("Elsewhere", true);
    presets().loadPreset (folder.getChildFile ("My.Preset.zqpreset"));
    EXPECT_EQ (nameOf (processor), "My.Preset");
    EXPECT_FALSE (flagOf (processor));
}

TEST_F (PresetFilesTest, ASaveThatCannotBeWrittenKeepsTheOldFileAndTheName)
{
    const auto old = folder.getChildFile ("Old.zqpreset");
    const juce::String oldContent ("the preset that was there before");
    ASSERT_TRUE (old.replaceWithText (oldContent));

    // A failed save must leave four things as they were: the old file's text, the folder's
    // listing, the name and the flag. The listing would also reveal a temporary file or a newly
    // made "Missing" folder.
    const auto expectUnchanged = [&] (const char* what)
    {
        EXPECT_EQ (old.loadFileAsString(), oldContent) << what;
        EXPECT_EQ (fileNamesIn (folder), juce::StringArray ("Old.zqpreset")) << what;
        EXPECT_EQ (nameOf (processor), "Before") << what;
        EXPECT_TRUE (flagOf (processor)) << what;
    };

    setReal (processor.driveParam, 7.5f);

    markCurrent ("Before", true);
    presets().savePreset (folder.getChildFile ("Missing").getChildFile ("New.zqpreset"));
    expectUnchanged ("missing folder");

    {
        // The write fails part-way, as on a full disk.
        const ScopedFileSizeLimit limit (64);
        // The target is the existing preset this time, so a save that emptied it first and then
        // failed would lose its text.
        presets().savePreset (old);
    }
    expectUnchanged ("short write");

    // Properties that were absent before a failed save are absent again afterwards.
    processor.valueTreeState.state.removeProperty (currentPreset, nullptr);
    processor.valueTreeState.state.removeProperty (presetModified, nullptr);
    presets().savePreset (folder.getChildFile ("Missing").getChildFile ("New.zqpreset"));
    // hasProperty is needed here because flagOf reads an absent flag as false.
    EXPECT_FALSE (processor.valueTreeState.state.hasProperty (currentPreset));
    EXPECT_FALSE (processor.valueTreeState.state.hasProperty (presetModified));
}

TEST_F (PresetFilesTest, AReadOnlyFolderKeepsTheOldFileAndTheName)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, where permission bits do not stop a write";

    const auto old = folder.getChildFile ("Old.zqpreset");
    const juce::String oldContent ("the preset that was there before");
    ASSERT_TRUE (old.replaceWithText (oldContent));
    // The folder loses write permission but the file in it does not. Saving over Old.zqpreset is
    // expected to fail all the same.
    ASSERT_TRUE (folder.setReadOnly (true, false));

    markCurrent ("Before", true);
    EXPECT_FALSE (presets().savePreset (old));
    EXPECT_FALSE (presets().savePreset (folder.getChildFile ("New.zqpreset")));

    EXPECT_EQ (old.loadFileAsString(), oldContent);
    EXPECT_EQ (fileNamesIn (folder), juce::StringArray ("Old.zqpreset"));
    EXPECT_EQ (nameOf (processor), "Before");
    EXPECT_TRUE (flagOf (processor));
}

TEST_F (PresetFilesTest, AFileWithoutAValidStateLoadsNothing)
{
    setReal (processor.driveParam, 7.5f);
    setReal (processor.mixParam, 40.0f);
    presets().savePreset (folder.getChildFile ("Valid.zqpreset"));
    const auto valid = bytesOf (folder.getChildFile ("Valid.zqpreset"));

    const auto foreignBlob = foreignState();

    struct Case { const char* name; juce::MemoryBlock content; };
    // "Truncated" is the first half of a real preset, so its beginning looks right and the damage
    // shows later in the data. The 12 for "Text" is the string's length without its terminating
    // zero.
    const Case cases[] = {
        { "Empty", {} },
        { "Truncated", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) },
        { "Foreign", foreignBlob },
        { "Text", juce::MemoryBlock ("not a preset", 12) },
    };

    // Drive now differs from the 7.5 in Valid.zqpreset, so a load that took over part of the
    // truncated copy could show in the state.
    setReal (processor.driveParam, 3.0f);
    markCurrent ("Current", true);
    const auto before = stateOf (processor);

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (juce::String (c.name) + ".zqpreset");
        // replaceWithData deletes the file for empty data, so the file is created first.
        ASSERT_TRUE (file.create().wasOk());
        if (! c.content.isEmpty())
        {
            ASSERT_TRUE (file.replaceWithData (c.content.getData(), c.content.getSize()));
        }
        // Confirms that the case is what its name says, above all that the empty file exists with
        // size 0.
        ASSERT_EQ (file.getSize(), static_cast<juce::int64> (c.content.getSize()));

        presets().loadPreset (file);
        EXPECT_EQ (stateOf (processor), before) << c.name;
        EXPECT_EQ (nameOf (processor), "Current") << c.name;
    }

    // A path with no file and a path that is a folder must be ignored in the same way as bad
    // content.
    presets().loadPreset (folder.getChildFile ("Absent.zqpreset"));
    presets().loadPreset (folder);
    EXPECT_EQ (stateOf (processor), before);
}
