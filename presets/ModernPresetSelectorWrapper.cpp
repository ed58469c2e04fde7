#include "presets/ModernPresetSelectorWrapper.h"

#include "presets/FavoritesManager.h"
#include "presets/ProcessorPresetManager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>

namespace
{
constexpr int refreshIntervalMs = 500;
const char* const noPresetText = "Init";
const char* const modifiedMark = "*";

// The preset list's order: full paths compared character by character with both
// characters upper-cased, the way Windows orders file names, so that every platform
// lists, numbers and steps through the presets alike. Names that differ only in
// letter case (possible where file names are case-sensitive) keep a fixed order.
bool comesBefore (const juce::File& a, const juce::File& b)
{
    const auto& pathA = a.getFullPathName();
    const auto& pathB = b.getFullPathName();

    if (const auto difference = pathA.compareIgnoreCase (pathB))
        return difference < 0;

    return pathA.compare (pathB) < 0;
}

std::vector<juce::File> sortedChildren (const juce::File& folder, int whatToLookFor, const juce::String& pattern)
{
    std::vector<juce::File> children;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, pattern, whatToLookFor,
                                                            juce::File::FollowSymlinks::yes))
        children.push_back (entry.getFile());

    std::sort (children.begin(), children.end(), comesBefore);
    return children;
}

// The folders from the preset folder down to the one being walked. A sub-folder that is
// one of them, reached again through a link, would make the walk endless and is skipped.
using FolderChain = std::vector<std::filesystem::path>;

std::filesystem::path pathOf (const juce::File& file)
{
    return std::filesystem::u8path (file.getFullPathName().toStdString());
}

bool isOnChain (const juce::File& folder, const FolderChain& chain)
{
    const auto path = pathOf (folder);

    return std::any_of (chain.begin(), chain.end(), [&path] (const std::filesystem::path& ancestor)
    {
        std::error_code error;
        return std::filesystem::equivalent (path, ancestor, error);
    });
}

void collectDepthFirst (const juce::File& folder, const juce::String& pattern,
                        FolderChain& chain, std::vector<juce::File>& presetList)
{
    for (const auto& file : sortedChildren (folder, juce::File::findFiles, pattern))
        presetList.push_back (file);

    chain.push_back (pathOf (folder));

    for (const auto& subFolder : sortedChildren (folder, juce::File::findDirectories, "*"))
        if (! isOnChain (subFolder, chain))
            collectDepthFirst (subFolder, pattern, chain, presetList);

    chain.pop_back();
}

juce::File findFirstNamed (const juce::File& folder, const juce::String& name,
                           const juce::String& pattern, FolderChain& chain)
{
    chain.push_back (pathOf (folder));
    juce::File found;

    // Listing order, entering each sub-folder where the listing meets it.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::yes))
    {
        const auto file = entry.getFile();

        if (entry.isDirectory())
        {
            if (! isOnChain (file, chain))
                found = findFirstNamed (file, name, pattern, chain);
        }
        else if (file.getFileName().matchesWildcard (pattern, ! juce::File::areFileNamesCaseSensitive())
                 && file.getFileNameWithoutExtension() == name)
        {
            found = file;
        }

        if (found != juce::File())
            break;
    }

    chain.pop_back();
    return found;
}

// A typed preset or category name must name one file or folder directly inside its
// folder: nothing that climbs out, points elsewhere or names the folder itself.
bool isPlainName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;

   #if JUCE_WINDOWS
    // A drive prefix or an alternate data stream.
    if (name.containsChar (':'))
        return false;
   #endif

    return ! name.containsAnyOf ("/\\");
}

bool sameRow (const PresetCategory& a, const PresetCategory& b)
{
    return a.name == b.name && a.presetFiles == b.presetFiles;
}
} // namespace

//==============================================================================
ModernPresetSelectorWrapper::ModernPresetSelectorWrapper (void* manager, std::function<void()> presetLoadedCallback)
    : presetManager (static_cast<ProcessorPresetManager*> (manager)),
      onPresetLoaded (std::move (presetLoadedCallback))
{
    jassert (presetManager != nullptr);

    addAndMakeVisible (selector);

    selector.onPresetSelected = [this] (int id)
    {
        loadPresetById (id);

        if (onPresetLoaded)
            onPresetLoaded();

        refresh();
    };

    selector.onMenuCreated = [this]
    {
        auto* favorites = presetManager->favoritesManager.get();

        if (favorites == nullptr || selector.menu == nullptr)
            return;

        selector.menu->favoritesManager = favorites;

        if (selector.menu->subMenu != nullptr)
            selector.menu->subMenu->favoritesManager = favorites;

        setupHeartClickHandler (favorites);
    };

    stateTree().addListener (&presetModifiedListener);

    refresh();
    startTimer (refreshIntervalMs);
}

ModernPresetSelectorWrapper::~ModernPresetSelectorWrapper()
{
    stateTree().removeListener (&presetModifiedListener);
    stopTimer();
}

//==============================================================================
void ModernPresetSelectorWrapper::loadPreviousPreset()
{
    stepThroughPresets (-1);
}

void ModernPresetSelectorWrapper::loadNextPreset()
{
    stepThroughPresets (1);
}

void ModernPresetSelectorWrapper::stepThroughPresets (int direction)
{
    std::vector<juce::File> presetList;
    collectPresetFiles (presetManager->presetDirectory, presetManager->presetExtension, presetList);

    if (presetList.empty())
        return;

    const auto size = static_cast<int> (presetList.size());
    const auto index = currentPresetIndex();

    // Without a current preset in the list, next starts at the first and previous at the last.
    auto candidate = index >= 0 ? index : (direction > 0 ? -1 : size);

    // A file that cannot be loaded is passed over, or every press would try it again.
    for (int tried = 0; tried < size; ++tried)
    {
        candidate = (candidate + direction + size) % size;

        if (loadPresetFile (presetList[static_cast<size_t> (candidate)]))
            break;
    }

    refresh();
}

void ModernPresetSelectorWrapper::savePresetToCategory (const juce::String& name, const juce::String& category)
{
    if (! isPlainName (name) || (category.isNotEmpty() && ! isPlainName (category)))
        return;

    auto folder = presetManager->presetDirectory;

    if (category.isNotEmpty())
    {
        folder = folder.getChildFile (category);

        // A folder that cannot be created makes the save below fail, silently.
        if (! folder.isDirectory())
            folder.createDirectory();
    }

    const auto file = folder.getChildFile (name + presetManager->presetExtension);

    if (file.getParentDirectory() != folder)
        return;

    savePresetFile (file);
    refresh();
}

void ModernPresetSelectorWrapper::deleteCurrentPreset()
{
    auto& tree = stateTree();
    const auto name = tree[presetManager->currentPresetProperty].toString();

    // An empty name means no preset is current, for instance right after a delete.
    if (name.isEmpty())
        return;

    // The file loaded or saved here under this name, or nothing when it has gone since:
    // a namesake in another category is never taken in its place.
    const auto remembered = rememberedPresetFile (name);
    const auto file = remembered != juce::File()
                          ? remembered
                          : findPresetFile (presetManager->presetDirectory, name, presetManager->presetExtension);

    if (! file.existsAsFile())
        return;

    // A file that stays (read-only, locked) is still the current preset.
    if (! file.deleteFile())
        return;

    forgetPresetFile();
    tree.setProperty (presetManager->currentPresetProperty, juce::String(), nullptr);
    tree.setProperty (presetManager->presetModifiedProperty, false, nullptr);
    refresh();
}

//==============================================================================
void ModernPresetSelectorWrapper::refresh()
{
    const auto text = currentText();

    std::vector<PresetCategory> model;
    int currentId = -1;
    buildMenuModel (presetManager->presetDirectory, presetManager->presetExtension, model, currentId, text);

    selector.categories = std::move (model);
    selector.currentPresetId = currentId;
    selector.displayText = text.isEmpty() ? juce::String (noPresetText) : text;
    selector.repaint();
}

void ModernPresetSelectorWrapper::loadPresetById (int id)
{
    std::vector<juce::File> presetList;
    collectPresetFiles (presetManager->presetDirectory, presetManager->presetExtension, presetList);

    if (id >= 0 && id < static_cast<int> (presetList.size()))
        loadPresetFile (presetList[static_cast<size_t> (id)]);
}

void ModernPresetSelectorWrapper::collectPresetFiles (const juce::File& folder, const juce::String& extension,
                                                      std::vector<juce::File>& presetList)
{
    if (! folder.isDirectory())
        return;

    FolderChain chain;
    collectDepthFirst (folder, "*" + extension, chain, presetList);
}

void ModernPresetSelectorWrapper::buildMenuModel (const juce::File& folder, const juce::String& extension,
                                                  std::vector<PresetCategory>& categories, int& currentPresetId,
                                                  const juce::String& currentText)
{
    if (! folder.isDirectory())
        return;

    std::vector<juce::File> presetList;
    collectPresetFiles (folder, extension, presetList);

    std::map<juce::String, int> idOfPath;

    for (size_t i = 0; i < presetList.size(); ++i)
        idOfPath.emplace (presetList[i].getFullPathName(), static_cast<int> (i));

    // The presets the menu lists, by full path: those directly in the folder and in its
    // sub-folders. Deeper presets are only in the preset list.
    std::map<juce::String, int> listedIdOfPath;

    const auto makeRow = [&] (const juce::String& rowName, const std::vector<juce::File>& files)
    {
        PresetCategory row;
        row.name = rowName;

        for (const auto& file : files)
        {
            const auto id = idOfPath.find (file.getFullPathName());

            // A file that appeared after the scan, or one reached only through a skipped link, has no id.
            if (id == idOfPath.end())
                continue;

            row.presetNames.add (file.getFileNameWithoutExtension());
            row.presetIds.push_back (id->second);
            row.presetFiles.push_back (file);
            listedIdOfPath.emplace (file.getFullPathName(), id->second);
        }

        return row;
    };

    const auto pattern = "*" + extension;
    std::vector<PresetCategory> rows;

    for (const auto& preset : sortedChildren (folder, juce::File::findFiles, pattern))
        if (auto row = makeRow (preset.getFileNameWithoutExtension(), { preset }); ! row.presetNames.isEmpty())
            rows.push_back (std::move (row));

    for (const auto& subFolder : sortedChildren (folder, juce::File::findDirectories, "*"))
        if (auto row = makeRow (subFolder.getFileNameWithoutExtension(), sortedChildren (subFolder, juce::File::findFiles, pattern));
            ! row.presetNames.isEmpty())
            rows.push_back (std::move (row));

    if (auto* favorites = presetManager->favoritesManager.get())
    {
        PresetCategory favoritesRow;
        favoritesRow.name = PresetCategory::favoritesName;

        for (const auto& file : favorites->getFavoriteFiles())
        {
            const auto listed = listedIdOfPath.find (file.getFullPathName());

            if (listed == listedIdOfPath.end())
                continue;

            favoritesRow.presetNames.add (file.getFileNameWithoutExtension());
            favoritesRow.presetIds.push_back (listed->second);
            favoritesRow.presetFiles.push_back (file);
        }

        if (! favoritesRow.presetNames.isEmpty())
            categories.push_back (std::move (favoritesRow));
    }

    for (auto& row : rows)
        categories.push_back (std::move (row));

    const auto currentName = currentText.trimCharactersAtEnd (modifiedMark);

    for (const auto& row : categories)
        for (int i = 0; i < row.presetNames.size(); ++i)
            if (row.presetNames[i] == currentName)
                currentPresetId = row.presetIds[static_cast<size_t> (i)];
}

int ModernPresetSelectorWrapper::currentPresetIndex()
{
    const auto name = stateTree()[presetManager->currentPresetProperty].toString();

    if (name.isEmpty())
        return -1;

    std::vector<juce::File> presetList;
    collectPresetFiles (presetManager->presetDirectory, presetManager->presetExtension, presetList);

    for (size_t i = 0; i < presetList.size(); ++i)
        if (presetList[i].getFileNameWithoutExtension() == name)
            return static_cast<int> (i);

    return -1;
}

juce::File ModernPresetSelectorWrapper::findPresetFile (const juce::File& folder, const juce::String& name,
                                                         const juce::String& extension)
{
    if (name.isEmpty() || ! folder.isDirectory())
        return {};

    FolderChain chain;
    return findFirstNamed (folder, name, "*" + extension, chain);
}

void ModernPresetSelectorWrapper::setupHeartClickHandler (FavoritesManager* favorites)
{
    if (favorites == nullptr || selector.menu == nullptr || selector.menu->subMenu == nullptr)
        return;

    selector.menu->subMenu->onHeartClicked = [this, favorites] (const juce::File& file)
    {
        // Nothing was written, so the rows and hearts stay as they are.
        if (! favorites->toggleFavorite (file))
            return;

        auto* menu = selector.menu.get();

        if (menu == nullptr || menu->openRow < 0)
            return;

        const auto oldRow = menu->openRow;
        const auto wasFavoritesRow = oldRow == 0 && ! menu->categories.empty()
                                     && menu->categories.front().name == PresetCategory::favoritesName;
        const auto openedRow = oldRow < static_cast<int> (menu->categories.size())
                                   ? menu->categories[static_cast<size_t> (oldRow)]
                                   : PresetCategory();

        std::vector<PresetCategory> model;
        int currentId = -1;
        buildMenuModel (presetManager->presetDirectory, presetManager->presetExtension, model, currentId, currentText());

        // The "Favorites" row may have appeared or gone, moving every row below it by one:
        // the list shown again is the one of the row that was open, wherever it is now.
        auto rowToShow = oldRow;
        auto bestDistance = std::numeric_limits<int>::max();

        for (int i = 0; i < static_cast<int> (model.size()); ++i)
        {
            if (sameRow (model[static_cast<size_t> (i)], openedRow) && std::abs (i - oldRow) < bestDistance)
            {
                rowToShow = i;
                bestDistance = std::abs (i - oldRow);
            }
        }

        if (bestDistance == std::numeric_limits<int>::max() && wasFavoritesRow && ! model.empty()
            && model.front().name == PresetCategory::favoritesName)
            rowToShow = 0;

        selector.categories = model;
        selector.currentPresetId = currentId;
        menu->replaceCategories (model, currentId, rowToShow);
    };
}

//==============================================================================
void ModernPresetSelectorWrapper::resized()
{
    selector.setBounds (getLocalBounds());
}

void ModernPresetSelectorWrapper::timerCallback()
{
    const auto text = currentText();

    if (text != lastShownText)
    {
        lastShownText = text;
        refresh();
    }
}

//==============================================================================
juce::ValueTree& ModernPresetSelectorWrapper::stateTree() const
{
    return presetManager->valueTreeState.state;
}

juce::String ModernPresetSelectorWrapper::currentText() const
{
    const auto& tree = stateTree();
    auto text = tree[presetManager->currentPresetProperty].toString();

    if (static_cast<bool> (tree[presetManager->presetModifiedProperty]))
        text << modifiedMark;

    return text;
}

bool ModernPresetSelectorWrapper::loadPresetFile (const juce::File& file)
{
    return runPresetOperation (file, [this, &file] { return presetManager->loadPreset (file); });
}

bool ModernPresetSelectorWrapper::savePresetFile (const juce::File& file)
{
    return runPresetOperation (file, [this, &file] { return presetManager->savePreset (file); });
}

bool ModernPresetSelectorWrapper::runPresetOperation (const juce::File& file, const std::function<bool()>& operation)
{
    const juce::ScopedValueSetter<bool> ignoring (ignoringStateChanges, true);
    const auto tookEffect = operation();

    // The framework echoes the parameter values it has just set into the state tree,
    // sometimes with a last-digit difference; flushing that echo now, while changes are
    // ignored, keeps it from marking a freshly loaded preset modified.
    presetManager->valueTreeState.copyState();

    if (tookEffect)
        rememberPresetFile (file);

    return tookEffect;
}

void ModernPresetSelectorWrapper::rememberPresetFile (const juce::File& file)
{
    rememberedFile = file;
    rememberedState = stateTree();
}

void ModernPresetSelectorWrapper::forgetPresetFile()
{
    rememberedFile = juce::File();
    rememberedState = juce::ValueTree();
}

juce::File ModernPresetSelectorWrapper::rememberedPresetFile (const juce::String& name) const
{
    // A state restored since (by the host or an A/B switch, or a load elsewhere) replaces
    // the state tree, and whatever file that state came from is unknown here.
    if (rememberedState != stateTree() || rememberedFile.getFileNameWithoutExtension() != name)
        return {};

    return rememberedFile;
}

//==============================================================================
void ModernPresetSelectorWrapper::PresetModifiedListener::valueTreePropertyChanged (juce::ValueTree&,
                                                                                    const juce::Identifier& property)
{
    auto& manager = *owner.presetManager;

    if (owner.ignoringStateChanges)
        return;

    // A name set from elsewhere belongs to no file this browser knows.
    if (property == manager.currentPresetProperty)
        owner.forgetPresetFile();

    if (property == manager.currentPresetProperty || property == manager.presetModifiedProperty)
        return;

    auto& tree = owner.stateTree();

    if (! static_cast<bool> (tree[manager.presetModifiedProperty]))
        tree.setProperty (manager.presetModifiedProperty, true, nullptr);
}
