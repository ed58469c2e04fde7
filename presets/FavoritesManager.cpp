/*
 * Keeps an ordered list of relative preset paths in memory and mirrors it to a text file. The
 * constructor loads the list; each add or remove copies it, changes it and saves, and a failed
 * save puts the copy back. Lookups and changes go through entryFor, so a preset is compared in the
 * same form in which it is stored.
 */
#include "presets/FavoritesManager.h"

#include "presets/PresetFileWriting.h"

FavoritesManager::FavoritesManager (const juce::File& directory)
    : presetDirectory (directory),
      favoritesFile (directory.getChildFile ("Favorites.txt"))
{
    loadFavorites();
}

void FavoritesManager::loadFavorites()
{
    // Cleared before the file check, so a missing file gives an empty list.
    favorites.clear();

    if (! favoritesFile.existsAsFile())
        return;

    juce::StringArray lines;
    favoritesFile.readLines (lines);

    // Duplicates are kept: the file is the user's, and removing a favourite drops every copy.
    for (const auto& line : lines)
    {
        const auto entry = line.trim();

        if (entry.isNotEmpty())
            favorites.add (entry);
    }
}

bool FavoritesManager::isFavorite (const juce::File& presetFile) const
{
    return favorites.contains (entryFor (presetFile));
}

bool FavoritesManager::addFavorite (const juce::File& presetFile)
{
    const auto entry = entryFor (presetFile);

    if (favorites.contains (entry))
        return true;

    const auto before = favorites;
    favorites.add (entry);
    return saveOrRestore (before);
}

bool FavoritesManager::removeFavorite (const juce::File& presetFile)
{
    const auto entry = entryFor (presetFile);
    const auto before = favorites;

    // Counting down keeps the indices still to be visited valid: removing index 2 shifts only the
    // entries after it.
    for (auto i = favorites.size(); --i >= 0;)
        if (favorites[i] == entry)
            favorites.remove (i);

    return saveOrRestore (before);
}

bool FavoritesManager::toggleFavorite (const juce::File& presetFile)
{
    return isFavorite (presetFile) ? removeFavorite (presetFile)
                                   : addFavorite (presetFile);
}

bool FavoritesManager::saveFavorites()
{
    juce::String text;

    for (const auto& entry : favorites)
        text << entry << "\r\n";

    juce::MemoryOutputStream bytes;
    // The two false arguments select UTF-8 without a byte order mark.
    bytes.writeText (text, false, false, "\r\n");

    // Written whole or not at all: a write cut short keeps the favourites file as it was.
    return PresetFileWriting::replaceFileContent (favoritesFile, bytes.getMemoryBlock());
}

bool FavoritesManager::saveOrRestore (const juce::StringArray& previous)
{
    if (saveFavorites())
        return true;

    // A heart must never show a favourite that the next start would not find.
    favorites = previous;
    return false;
}

juce::Array<juce::File> FavoritesManager::getFavoriteFiles() const
{
    juce::Array<juce::File> files;

    for (const auto& entry : favorites)
    {
        const auto file = presetDirectory.getChildFile (entry);

        // An entry whose file is gone is left out of the result but stays in the list.
        if (file.existsAsFile())
            files.add (file);
    }

    return files;
}

juce::String FavoritesManager::entryFor (const juce::File& presetFile) const
{
    // A file "Bass/Sub" below the folder becomes "Bass/Sub", with the platform's separator;
    // matching is exact and case-sensitive.
    return presetFile.getRelativePathFrom (presetDirectory);
}
