#include "editor/EditorSettings.h"

#include "editor/EditorLayout.h"

#include <charconv>
#include <cmath>

EditorSettings::EditorSettings() = default;

EditorSettings::~EditorSettings()
{
    stopTimer();
    writePendingSizeRatio();
}

juce::PropertiesFile::Options EditorSettings::getOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Zelvaron";
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

juce::File EditorSettings::getFile()
{
    if (file == juce::File())
    {
        auto options = getOptions();

       #if JUCE_WINDOWS || JUCE_MAC
        options.commonToAllUsers = true;
        const auto common = options.getDefaultFile();

        if (auto existing = readFile (common); writeFile (common, existing))
            return file = common;

        options.commonToAllUsers = false;
       #endif

        file = options.getDefaultFile();
    }

    return file;
}

juce::PropertySet EditorSettings::readFile (const juce::File& source)
{
    // The framework's own reading of its properties files; nothing is written back.
    const juce::PropertiesFile onDisk (source, getOptions());
    juce::PropertySet keys;
    keys.addAllPropertiesFrom (onDisk);
    return keys;
}

bool EditorSettings::writeFile (const juce::File& target, juce::PropertySet& keys)
{
    // The framework's properties-file form: the document readFile reads.
    juce::XmlElement document ("PROPERTIES");
    const auto& values = keys.getAllProperties();

    for (int i = 0; i < values.size(); ++i)
    {
        auto* value = document.createNewChildElement ("VALUE");
        value->setAttribute ("name", values.getAllKeys()[i]);
        value->setAttribute ("val", values.getAllValues()[i]);
    }

    // Written beside the file, then moved over it in one step.
    return ! target.isDirectory() && target.getParentDirectory().createDirectory() && document.writeTo (target);
}

juce::PropertySet EditorSettings::read()
{
    return readFile (getFile());
}

bool EditorSettings::write (const juce::String& key, const juce::var& value)
{
    const auto target = getFile();
    auto keys = readFile (target);

    if (target.existsAsFile() && keys.containsKey (key) && keys.getValue (key) == value.toString())
        return true;

    keys.setValue (key, value);
    return writeFile (target, keys);
}

void EditorSettings::writeSizeRatioSoon (double ratio)
{
    pendingSizeRatio = sizeRatioText (ratio);
    startTimer (millisecondsBeforeSaving);
}

void EditorSettings::timerCallback()
{
    stopTimer();
    writePendingSizeRatio();
}

void EditorSettings::writePendingSizeRatio()
{
    if (pendingSizeRatio.has_value())
        write (sizeRatioKey, *pendingSizeRatio);

    pendingSizeRatio.reset();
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

juce::String EditorSettings::sizeRatioText (double ratio)
{
    // The framework's text for a double keeps 16 decimals, which does not
    // always read back as the same number; the shortest exact form does.
    char text[32] {};
    const auto result = std::to_chars (text, text + sizeof (text) - 1, ratio);
    return juce::String (text, (size_t) (result.ptr - text));
}
