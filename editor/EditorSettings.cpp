#include "editor/EditorSettings.h"

#include "editor/EditorLayout.h"

#include <charconv>
#include <cmath>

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

juce::PropertiesFile* EditorSettings::getFile()
{
    if (file == nullptr)
    {
        auto options = getOptions();

       #if JUCE_WINDOWS || JUCE_MAC
        options.commonToAllUsers = true;
        auto common = std::make_unique<juce::PropertiesFile> (options);

        if (common->save())
        {
            file = std::move (common);
            return file.get();
        }

        options.commonToAllUsers = false;
       #endif

        file = std::make_unique<juce::PropertiesFile> (options);
    }

    return file.get();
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

    // The framework's reading turns any text into a number ("abc" gives 0),
    // so only plain decimal text counts as a number here.
    const auto text = settings.getValue (sizeRatioKey).trim();

    if (! text.containsOnly ("0123456789.+-eE") || ! text.containsAnyOf ("0123456789"))
        return defaultSizeRatio;

    const double value = text.getDoubleValue();

    if (std::isnan (value))
        return defaultSizeRatio;

    return juce::jlimit (getMinimumSizeRatio(), getMaximumSizeRatio(), value);
}

void EditorSettings::writeSizeRatio (juce::PropertySet& settings, double ratio)
{
    // The framework's text for a double keeps 16 decimals, which does not
    // always read back as the same number; the shortest exact form does.
    char text[32] {};
    const auto result = std::to_chars (text, text + sizeof (text) - 1, ratio);
    settings.setValue (sizeRatioKey, juce::String (text, (size_t) (result.ptr - text)));
}
