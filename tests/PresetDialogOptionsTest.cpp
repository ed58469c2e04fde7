/*
 * Checks the option sets that two factory functions build for the save and the delete preset
 * dialogs. Each test passes a preset name to one factory and compares the returned fields. The
 * save dialog puts the name into a text field, while the delete dialog quotes it in its message
 * and has no text field.
 */
#include "presets/PresetDialogOptions.h"

#include <gtest/gtest.h>

TEST (PresetDialogOptions, SaveAsksForANameWithoutIcon)
{
    const auto options = createSavePresetDialogOptions ("Bass \"Warm\"");

    EXPECT_EQ (options.title, "Save Preset");
    EXPECT_TRUE (options.showTextField);
    EXPECT_EQ (options.fieldLabelText, "NAME: (Location : User Folder / Category)");
    EXPECT_EQ (options.placeholderText, "Enter preset name...");
    EXPECT_EQ (options.initialText, "Bass \"Warm\"");
    EXPECT_EQ (options.confirmButtonText, "SAVE");
    EXPECT_EQ (options.cancelButtonText, "CANCEL");
    EXPECT_EQ (options.iconType, 1);
    EXPECT_FALSE (options.showIcon);
    EXPECT_TRUE (options.message.isEmpty());
}

TEST (PresetDialogOptions, DeleteQuotesTheNameUnchanged)
{
    // The name goes between the quotes exactly as given: inner quotes are not escaped and outer
    // spaces are not trimmed, so " padded " keeps both its spaces.
    const std::pair<const char*, const char*> cases[] = {
        { "Lead", "Are you sure you want to delete \"Lead\"?" },
        { "this preset", "Are you sure you want to delete \"this preset\"?" },
        { "My \"Big\" Pad", "Are you sure you want to delete \"My \"Big\" Pad\"?" },
        { " padded ", "Are you sure you want to delete \" padded \"?" },
    };

    for (const auto& [name, message] : cases)
    {
        const auto options = createDeletePresetDialogOptions (name);

        EXPECT_EQ (options.message, juce::String (message));
        EXPECT_EQ (options.title, "Delete Preset");
        EXPECT_EQ (options.confirmButtonText, "DELETE");
        EXPECT_EQ (options.cancelButtonText, "CANCEL");
        EXPECT_EQ (options.iconType, 2);
        EXPECT_TRUE (options.showIcon);
        EXPECT_FALSE (options.showTextField);
        EXPECT_TRUE (options.initialText.isEmpty());
    }
}
