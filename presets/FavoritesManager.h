#pragma once

#include <juce_core/juce_core.h>

/** The favourite presets of one preset folder, kept in the folder's "Favorites.txt".

    An entry is the preset file's path relative to the folder, as the platform
    writes it; entries keep the order in which they became favourites. A change
    that cannot be written is not kept: the list never holds a favourite that the
    file does not. */
class FavoritesManager
{
public:
    /** Reads the folder's favourites file; nothing is written until the list changes. */
    explicit FavoritesManager (const juce::File& presetDirectory);

    /** Replaces the list with the trimmed, non-empty lines of the favourites file. */
    void loadFavorites();

    bool isFavorite (const juce::File& presetFile) const;

    /** Appends the preset and rewrites the file, unless it is already a favourite.
        False when the file could not be written; the list is then unchanged. */
    bool addFavorite (const juce::File& presetFile);

    /** Removes every entry for the preset and rewrites the file, even when none was removed.
        False when the file could not be written; the list is then unchanged. */
    bool removeFavorite (const juce::File& presetFile);

    /** Removes the preset when it is a favourite, else adds it; false when the file could
        not be written, which leaves the list as it was. */
    bool toggleFavorite (const juce::File& presetFile);

    /** Replaces the favourites file with the list, one entry per CR LF terminated line;
        false when it could not be written. */
    bool saveFavorites();

    /** The favourite files that still exist, in list order. */
    juce::Array<juce::File> getFavoriteFiles() const;

    /** Every entry in list order, including those whose file has gone. */
    const juce::StringArray& getEntries() const noexcept { return favorites; }

private:
    juce::String entryFor (const juce::File& presetFile) const;

    /** Writes the list; when that fails, puts `previous` back and returns false. */
    bool saveOrRestore (const juce::StringArray& previous);

    const juce::File presetDirectory;
    const juce::File favoritesFile;
    juce::StringArray favorites;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavoritesManager)
};
