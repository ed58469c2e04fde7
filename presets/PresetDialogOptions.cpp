/*
 * Fills in the options for the save and delete questions; showing the dialog and acting on the
 * answer are left to the caller.
 */
#include "presets/PresetDialogOptions.h"

namespace
{
constexpr int downloadIcon = 1;
constexpr int crossIcon = 2;
} // namespace

ModernStyledDialog::Options createSavePresetDialogOptions (const juce::String& initialText)
{
    ModernStyledDialog::Options options;
    options.iconType = downloadIcon;
    options.title = "Save Preset";
    options.showTextField = true;
    options.fieldLabelText = "NAME: (Location : User Folder / Category)";
    options.placeholderText = "Enter preset name...";
    options.initialText = initialText;
    options.confirmButtonText = "SAVE";
    options.cancelButtonText = "CANCEL";
    // Switches the icon off despite the type set above, and keeps its row out of the dialog's
    // height.
    options.showIcon = false;
    return options;
}

ModernStyledDialog::Options createDeletePresetDialogOptions (const juce::String& presetName)
{
    ModernStyledDialog::Options options;
    options.iconType = crossIcon;
    options.title = "Delete Preset";
    // The name goes in as it is, so quotes inside it are not escaped.
    options.message = "Are you sure you want to delete \"" + presetName + "\"?";
    options.confirmButtonText = "DELETE";
    options.cancelButtonText = "CANCEL";
    options.showIcon = true;
    return options;
}
