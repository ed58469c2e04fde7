#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <optional>

/** Reads XML that comes from outside the plug-in: a host's saved state, a preset
    file, the editor's settings file.

    The framework's parser trusts its input: invalid UTF-8 makes it read past its
    buffer, a document type can define entities that expand without end or name
    files to read, and it recurses once per level of nesting. So every check here
    runs on the raw bytes before any of them reaches that parser, and an input that
    fails one is refused whole:

    - it is no longer than maximumBytes;
    - it is valid UTF-8 (the text ends at its first zero byte, as the framework reads it);
    - it is the plain XML the plug-in writes: an optional "<?xml ...?>" declaration at
      the very start, then one element and nothing but white space after it; tags
      properly closed; attribute values quoted and free of '<'; names of ASCII letters,
      digits, '_', '.' and '-' (no namespace prefixes: a name starting "base64:" would
      make the framework decode the value and allocate whatever size it names);
      references only to the five predefined entities and to Unicode characters;
      no "<!" anywhere (no document type, entity, comment or CDATA) and no other "<?";
    - its elements nest no deeper than maximumDepth.

    An element that comes back holds each attribute name once, with the first value
    the input gave it. */
class UntrustedXmlReader
{
public:
    /** Every file the plug-in writes is about a kilobyte; the framework's handling of a
        tree grows with the square of its number of attributes or children, which this
        keeps to a few milliseconds. */
    static constexpr size_t maximumBytes = 64 * 1024;

    /** The plug-in's files nest two deep: a root and its children. */
    static constexpr int maximumDepth = 8;

    /** The XML in a block made by juce::AudioProcessor::copyXmlToBinary (a small header,
        then the text), or null when the block is refused. */
    static std::unique_ptr<juce::XmlElement> readBinary (const void* data, size_t size);

    /** The document element of XML text, or null when the text is refused. */
    static std::unique_ptr<juce::XmlElement> readText (const char* text, size_t size);

    /** The document element of an XML file, or null when the file is missing, cannot be
        read, is longer than maximumBytes or is refused. */
    static std::unique_ptr<juce::XmlElement> readFile (const juce::File& file);

    /** The number that text from outside writes in decimal (white space around it and a
        sign allowed), or nothing when the text is anything else, "nan" and "inf"
        included. A magnitude too large for a double gives an infinity, one too small
        zero. The framework's own reading turns any text into some number ("abc" gives
        0) and overflows on long exponents. */
    static std::optional<double> readNumber (const juce::String& text);
};
