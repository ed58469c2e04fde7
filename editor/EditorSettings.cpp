#include "editor/EditorSettings.h"

#include "editor/EditorLayout.h"
#include "processor/UntrustedXmlReader.h"

#include <charconv>

EditorSettings::EditorSettings() = default;
EditorSettings::~EditorSettings() = default;

juce::PropertiesFile::Options EditorSettings::getOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Zelvaron";
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

namespace
{
// The settings of the file at the options' location; the defaults, kept in memory
// and never saved, when that file cannot be read. The framework reads the file
// again: in between, only another editor can replace it, with a whole file of its
// own, since every save goes through a temporary file.
std::unique_ptr<juce::PropertiesFile> openSettings (const juce::PropertiesFile::Options& options)
{
    const auto location = options.getDefaultFile();

    if (EditorSettings::canBeRead (location))
        return std::make_unique<juce::PropertiesFile> (location, options);

    return std::make_unique<juce::PropertiesFile> (juce::File(), options);
}
} // namespace

juce::PropertiesFile* EditorSettings::getFile()
{
    if (file == nullptr)
    {
        auto options = getOptions();

       #if JUCE_WINDOWS || JUCE_MAC
        options.commonToAllUsers = true;
        auto common = openSettings (options);

        // A shared file that cannot be read gives the defaults; the user's own does not replace it.
        if (common->getFile() == juce::File() || common->save())
        {
            file = std::move (common);
            return file.get();
        }

        options.commonToAllUsers = false;
       #endif

        file = openSettings (options);
    }

    return file.get();
}

bool EditorSettings::canBeRead (const juce::File& settingsFile)
{
    if (! settingsFile.exists())
        return true;

    const auto xml = UntrustedXmlReader::readFile (settingsFile);

    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return false;

    for (const auto* value : xml->getChildIterator())
    {
        if (! value->hasTagName ("VALUE") || value->getFirstChildElement() != nullptr)
            return false;

        for (int i = 0; i < value->getNumAttributes(); ++i)
            if (value->getAttributeName (i) != "name" && value->getAttributeName (i) != "val")
                return false;

        if (value->getStringAttribute ("val").containsChar ('<'))
            return false;
    }

    return true;
}

double EditorSettings::getMinimumSizeRatio()
{
    return juce::jmax ((double) EditorLayout::minimumWidth / EditorLayout::designWidth,
                       (double) EditorLayout::minimumHeight / EditorLayout::designHeight);
}

double EditorSettings::getMaximumSizeRatio()
{
    return 1.0;
}

double EditorSettings::readSizeRatio (const juce::PropertySet& settings)
{
    if (! settings.containsKey (sizeRatioKey))
        return defaultSizeRatio;

    // Only decimal text counts: the framework's reading turns any text into a number.
    // A magnitude no double holds is infinite, and kept to the limits like any other.
    if (const auto value = UntrustedXmlReader::readNumber (settings.getValue (sizeRatioKey)))
        return juce::jlimit (getMinimumSizeRatio(), getMaximumSizeRatio(), *value);

    return defaultSizeRatio;
}

void EditorSettings::writeSizeRatio (juce::PropertySet& settings, double ratio)
{
    // The framework's text for a double keeps 16 decimals, which does not
    // always read back as the same number; the shortest exact form does.
    char text[32] {};
    const auto result = std::to_chars (text, text + sizeof (text) - 1, ratio);
    settings.setValue (sizeRatioKey, juce::String (text, (size_t) (result.ptr - text)));
}
