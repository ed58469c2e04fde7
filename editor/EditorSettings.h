#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The editor's settings file, "Zelvaron.settings": the window scale
    ("sizeRatio") and the hover-help switch ("tooltipsEnabled").

    On Windows and macOS the file shared by all users is used when it can be
    written, else the user's own. On Linux only the user's own file is used:
    the all-users file there lives under /var and would be machine-wide state
    that one user's window size has no business changing.

    The file is opened on first use and saved by the framework a few seconds
    after a change and when this object goes. A file that cannot be written
    costs only the stored value; the editor keeps working.

    The file comes from outside: only one holding settings as the plug-in writes
    them reaches the framework's reader. Any other means the defaults, as a missing
    file does, and is left as it is on disk. */
class EditorSettings
{
public:
    EditorSettings();
    ~EditorSettings();

    static constexpr const char* sizeRatioKey = "sizeRatio";
    static constexpr const char* tooltipsEnabledKey = "tooltipsEnabled";
    static constexpr double defaultSizeRatio = 0.25;

    /** The options every Zelvaron settings file is opened with. */
    static juce::PropertiesFile::Options getOptions();

    /** The settings file, opened on first use. */
    juce::PropertiesFile* getFile();

    /** The stored window scale, kept inside the window's size limits: a value
        that is not a number gives the default, one outside the limits the
        nearest limit. */
    static double readSizeRatio (const juce::PropertySet& settings);

    /** True when the file is missing or holds settings as the plug-in writes them: a
        "PROPERTIES" element of "VALUE" elements, each with a "name" and a "val" and
        nothing else, read as untrusted XML. The framework parses a value that holds
        a '<' again as XML when it saves, so no value may. */
    static bool canBeRead (const juce::File& file);

    /** Stores the window scale, written so that it reads back exactly. */
    static void writeSizeRatio (juce::PropertySet& settings, double ratio);

    /** The smallest and largest scale the window's size limits allow. */
    static double getMinimumSizeRatio();
    static double getMaximumSizeRatio();

private:
    std::unique_ptr<juce::PropertiesFile> file;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorSettings)
};
