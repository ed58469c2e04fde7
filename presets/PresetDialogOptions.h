#pragma once

#include "presets/ModernStyledDialog.h"

/** The "Save Preset" question: a name field, "SAVE" and "CANCEL", no icon. */
ModernStyledDialog::Options createSavePresetDialogOptions (const juce::String& initialText);

/** The "Delete Preset" question for the named preset (shown between double quotes, unchanged). */
ModernStyledDialog::Options createDeletePresetDialogOptions (const juce::String& presetName);
