#include "editor/EditorSettings.h"

#include "editor/EditorLayout.h"
#include "processor/UntrustedXmlReader.h"

#include <charconv>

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

        // A shared file that cannot be read gives the defaults; the user's own does not replace it.
        if (auto existing = readFile (common); ! existing.has_value() || writeFile (common, *existing))
            return file = common;

        options.commonToAllUsers = false;
       #endif

        file = options.getDefaultFile();
    }

    return file;
}

std::optional<juce::PropertySet> EditorSettings::readFile (const juce::File& source)
{
    juce::PropertySet keys;

    if (! source.exists())
        return keys;

    const auto document = UntrustedXmlReader::readFile (source);

    if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
        return std::nullopt;

    for (const auto* value : document->getChildIterator())
    {
        if (! value->hasTagName ("VALUE") || value->getFirstChildElement() != nullptr)
            return std::nullopt;

        for (int i = 0; i < value->getNumAttributes(); ++i)
            if (value->getAttributeName (i) != "name" && value->getAttributeName (i) != "val")
                return std::nullopt;

        // The framework's own writer would parse such a value again as XML; the plug-in writes none.
        if (value->getStringAttribute ("val").containsChar ('<'))
            return std::nullopt;

        if (const auto name = value->getStringAttribute ("name"); name.isNotEmpty())
            keys.setValue (name, value->getStringAttribute ("val"));
    }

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
    return readFile (getFile()).value_or (juce::PropertySet());
}

bool EditorSettings::write (const juce::String& key, const juce::var& value)
{
    const auto target = getFile();
    auto keys = readFile (target);

    // A file that was refused stays as it is.
    if (! keys.has_value())
        return false;

    if (target.existsAsFile() && keys->containsKey (key) && keys->getValue (key) == value.toString())
        return true;

    keys->setValue (key, value);
    return writeFile (target, *keys);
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

    // Only decimal text counts: the framework's reading turns any text into a number.
    // A magnitude no double holds is infinite, and kept to the limits like any other.
    if (const auto value = UntrustedXmlReader::readNumber (settings.getValue (sizeRatioKey)))
        return juce::jlimit (getMinimumSizeRatio(), getMaximumSizeRatio(), *value);

    return defaultSizeRatio;
}

juce::String EditorSettings::sizeRatioText (double ratio)
{
    // The framework's text for a double keeps 16 decimals, which does not
    // always read back as the same number; the shortest exact form does.
    char text[32] {};
    const auto result = std::to_chars (text, text + sizeof (text) - 1, ratio);
    return juce::String (text, (size_t) (result.ptr - text));
}
