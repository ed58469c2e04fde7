#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <optional>

/** The editor's settings file, "Zelvaron.settings": the window scale
    ("sizeRatio") and the hover-help switch ("tooltipsEnabled").

    On Windows and macOS the file shared by all users is used when it can be
    written, else the user's own. On Linux only the user's own file is used:
    the all-users file there lives under /var and would be machine-wide state
    that one user's window size has no business changing.

    Several windows share the file (two plug-in instances, or the two plug-in
    formats), so a save writes only its own key into the file as it is on disk
    at that moment: the file is read, the one key changed, and the whole file
    replaced at once. A choice another window saved in between is kept. The
    scale, which a corner drag changes many times a second, is written a few
    seconds after its last change and when this object goes. A file that
    cannot be written costs only the stored value; the editor keeps working.

    The file comes from outside: only one holding settings as the plug-in writes
    them is read. Any other means the defaults, as a missing file does, and is
    left as it is on disk: no save replaces it. */
class EditorSettings : private juce::Timer
{
public:
    EditorSettings();
    ~EditorSettings() override;

    static constexpr const char* sizeRatioKey = "sizeRatio";
    static constexpr const char* tooltipsEnabledKey = "tooltipsEnabled";
    static constexpr double defaultSizeRatio = 0.25;
    static constexpr int millisecondsBeforeSaving = 3000;

    /** The options every Zelvaron settings file is opened with. */
    static juce::PropertiesFile::Options getOptions();

    /** The keys in the settings file as it is on disk now; none when there is
        no file or it cannot be read. */
    juce::PropertySet read();

    /** Writes one key into the settings file as it is on disk now, leaving the
        other keys as they are there. False when the file cannot be written. */
    bool write (const juce::String& key, const juce::var& value);

    /** Keeps the window scale to be written after the save delay, or when this
        object goes, whichever comes first. */
    void writeSizeRatioSoon (double ratio);

    /** The stored window scale, kept inside the window's size limits: a value
        that is not a number gives the default, one outside the limits the
        nearest limit. */
    static double readSizeRatio (const juce::PropertySet& settings);

    /** The text the window scale is stored as, which reads back exactly. */
    static juce::String sizeRatioText (double ratio);

    /** The smallest and largest scale the window's size limits allow. */
    static double getMinimumSizeRatio();
    static double getMaximumSizeRatio();

private:
    /** The settings file, chosen on first use. */
    juce::File getFile();

    /** The one reading of the file on disk: no keys when there is no file, nothing
        when it is not a "PROPERTIES" element of "VALUE" elements, each with a "name"
        and a "val" and nothing else, read as untrusted XML. */
    static std::optional<juce::PropertySet> readFile (const juce::File& source);

    /** Replaces the file whole with the keys: a reader never sees half a file. */
    static bool writeFile (const juce::File& target, juce::PropertySet& keys);

    void timerCallback() override;
    void writePendingSizeRatio();

    juce::File file;
    std::optional<juce::String> pendingSizeRatio;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorSettings)
};
