#pragma once

// Damaged states and settings files that once crashed or poisoned the plug-in: the
// small ones are fixtures (tests/fixtures/damaged), the large ones are made here.
// Every route that reads bytes from outside runs the same table.

#include "processor/UntrustedXmlReader.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace DamagedInputs
{
inline juce::MemoryBlock fixture (const char* fileName)
{
    juce::MemoryBlock bytes;
    const auto file = juce::File (ZELVARON_TEST_FIXTURES_DIR).getChildFile ("damaged").getChildFile (fileName);
    const auto read = file.loadFileAsData (bytes);
    jassert (read);
    juce::ignoreUnused (read);
    return bytes;
}

/** XML text wrapped as juce::AudioProcessor::copyXmlToBinary wraps a state: "VC2!", the
    text's length, the text and a closing zero. */
inline juce::MemoryBlock asState (const juce::MemoryBlock& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (text.getSize()));
    out.write (text.getData(), text.getSize());
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock text (const juce::String& xml)
{
    return juce::MemoryBlock (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
}

/** The root element, then `levels` elements each opened inside the one before. */
inline juce::MemoryBlock deepNesting (const juce::String& root, int levels)
{
    return text ("<" + root + ">" + juce::String::repeatedString ("<a>", levels));
}

struct DamagedState
{
    std::string name;
    juce::MemoryBlock bytes;
    // Empty when the state is refused whole. Otherwise the state holds one value that is
    // no finite number, for keptParameter, and sets loadedParameter to loadedValue.
    juce::String keptParameter = {}, loadedParameter = {};
    float loadedValue = 0.0f;
};

/** States as a host or a preset file hands them to setStateInformation. */
inline std::vector<DamagedState> states()
{
    const auto overLong = "<Parameters Current_Selected_Preset=\""
                          + juce::String::repeatedString ("x", (int) UntrustedXmlReader::maximumBytes) + "\"/>";

    return {
        { "invalid UTF-8 after the state header", fixture ("invalid-utf8.state") },
        { "a self-referencing entity", asState (fixture ("entity-loop.xml")) },
        { "30,000 nested elements", asState (deepNesting ("Parameters", 30000)) },
        { "a binary settings file whose count is INT_MIN", fixture ("int-min-count.settings") },
        { "an attribute the framework would decode as base64", asState (fixture ("base64-attribute.xml")) },
        { "a state longer than the limit", asState (text (overLong)) },
        { "an exponent no double holds", asState (fixture ("huge-exponent.xml")), "thrust", "drive", 3.5f },
    };
}

struct DamagedSettings
{
    std::string name;
    juce::MemoryBlock bytes;
    // False for a file in the plug-in's format whose values alone are unreadable.
    bool refusedWhole = true;
};

/** Settings files, as the editor finds them when it opens. */
inline std::vector<DamagedSettings> settingsFiles()
{
    return {
        { "invalid UTF-8", fixture ("invalid-utf8.settings") },
        { "a self-referencing entity", fixture ("entity-loop.xml") },
        { "30,000 nested elements", deepNesting ("PROPERTIES", 30000) },
        { "the binary format with a count of INT_MIN", fixture ("int-min-count.settings") },
        { "a value holding an escaped document", fixture ("escaped-document.settings") },
        { "a size ratio no double holds", fixture ("huge-exponent.settings"), false },
    };
}
} // namespace DamagedInputs
