#include "presets/FavoritesManager.h"

FavoritesManager::FavoritesManager (const juce::File& directory)
    : presetDirectory (directory),
      favoritesFile (directory.getChildFile ("Favorites.txt"))
{
    loadFavorites();
}

void FavoritesManager::loadFavorites()
{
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

void FavoritesManager::addFavorite (const juce::File& presetFile)
{
    const auto entry = entryFor (presetFile);

    if (favorites.contains (entry))
        return;

    favorites.add (entry);
    saveFavorites();
}

void FavoritesManager::removeFavorite (const juce::File& presetFile)
{
    const auto entry = entryFor (presetFile);

    for (auto i = favorites.size(); --i >= 0;)
        if (favorites[i] == entry)
            favorites.remove (i);

    saveFavorites();
}

void FavoritesManager::toggleFavorite (const juce::File& presetFile)
{
    if (isFavorite (presetFile))
        removeFavorite (presetFile);
    else
        addFavorite (presetFile);
}

void FavoritesManager::saveFavorites()
{
    juce::String text;

    for (const auto& entry : favorites)
        text << entry << "\r\n";

    // A failed write is not reported; the list in memory keeps the change.
    favoritesFile.replaceWithText (text, false, false, "\r\n");
}

juce::Array<juce::File> FavoritesManager::getFavoriteFiles() const
{
    juce::Array<juce::File> files;

    for (const auto& entry : favorites)
    {
        const auto file = presetDirectory.getChildFile (entry);

        if (file.existsAsFile())
            files.add (file);
    }

    return files;
}

juce::String FavoritesManager::entryFor (const juce::File& presetFile) const
{
    return presetFile.getRelativePathFrom (presetDirectory);
}
