// The reader of XML from outside, check by check, and its reading of numbers.

#include "processor/UntrustedXmlReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using namespace std::string_literals;

// Passes the length along with the pointer, so zero bytes inside a case reach the reader instead
// of ending the text here.
std::unique_ptr<juce::XmlElement> read (const std::string& text)
{
    return UntrustedXmlReader::readText (text.data(), text.size());
}

// Gives an empty string when times is zero or less.
std::string repeated (const std::string& piece, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += piece;
    return result;
}
} // namespace

// Each row differs from acceptable XML in one respect where it can, so a failure points at a
// single check. Only null or not null is compared here; the content of accepted text is checked by
// the next test.
TEST (UntrustedXmlReader, TakesOnlyThePlainXmlThePluginWrites)
{
    // nested (2) gives "<a><a></a></a>". The root counts as the first level, since maximumDepth
    // levels are accepted and one more is refused.
    const auto nested = [] (int levels) { return repeated ("<a>", levels) + repeated ("</a>", levels); };
    const auto declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"s;
    // "<a/>" takes 4 bytes, so the padding brings the text to exactly maximumBytes. White space
    // after the root is allowed, which leaves the length as the only thing the longer case can
    // fail on.
    const auto longest = "<a/>" + std::string (UntrustedXmlReader::maximumBytes - 4, ' ');

    // The text is a std::string because some rows hold zero bytes, which a plain character pointer
    // would take as the end. Those rows need the s suffix on their literals for the same reason.
    struct Case { const char* what; std::string text; bool accepted; };
    // The 13-digit reference stands for 65, an ordinary 'A', so the number of digits is what rules
    // it out. The bytes ED A0 80 would decode to U+D800 and F4 90 80 80 to U+110000, one past the
    // last code point.
    const Case cases[] = {
        { "an empty element", "<a/>", true },
        { "the declaration, white space, attributes in both quotes",
          declaration + "\n\n<a b=\"1\" c='2'>\n  <d e = \"3\"/>\n</a>\n", true },
        { "the predefined entities, in any case, and character references",
          "<a b=\"&amp;&lt;&gt;&quot;&apos;&AMP;&#233;&#x1F600;&#10;\">x &gt; y</a>", true },
        { "UTF-8 text", "<a b=\"Caf\xC3\xA9 \xE2\x84\x96 \xF0\x9F\x8E\x9B\"/>", true },
        { "the deepest nesting allowed", nested (UntrustedXmlReader::maximumDepth), true },
        { "the longest text allowed", longest, true },
        { "the text ends at its first zero byte", "<a/>\0<<<"s, true },

        { "one level deeper than allowed", nested (UntrustedXmlReader::maximumDepth + 1), false },
        { "an empty element one level too deep",
          repeated ("<a>", UntrustedXmlReader::maximumDepth) + "<b/>" + repeated ("</a>", UntrustedXmlReader::maximumDepth), false },
        { "one byte longer than allowed", longest + " ", false },
        { "nothing", "", false },
        { "nothing before the zero byte", "\0<a/>"s, false },
        { "a declaration alone", declaration, false },
        { "an unclosed element", "<a><b/>", false },
        { "a wrong closing tag", "<a></b>", false },
        { "a second element after the root", "<a/><b/>", false },
        { "text after the root", "<a/>x", false },
        { "a document type", "<!DOCTYPE a><a/>", false },
        { "a comment", "<a><!-- x --></a>", false },
        { "a CDATA section", "<a><![CDATA[x]]></a>", false },
        { "a declaration after the start", " " + declaration + "<a/>", false },
        { "a second declaration", declaration + "<a b=\"" + declaration + "\"/>", false },
        { "another processing instruction", "<?php x ?><a/>", false },
        { "an unquoted value", "<a b=1/>", false },
        { "'<' in a value", "<a b=\"<\"/>", false },
        { "attributes without space between", "<a b=\"1\"c=\"2\"/>", false },
        { "an attribute without a value", "<a b/>", false },
        { "an entity of its own", "<a>&x;</a>", false },
        { "a bare ampersand", "<a>& </a>", false },
        { "a reference to character 0", "<a>&#0;</a>", false },
        { "a reference to a surrogate", "<a>&#xD800;</a>", false },
        { "a reference beyond Unicode", "<a>&#x110000;</a>", false },
        { "a reference without digits", "<a>&#;</a>", false },
        { "a reference with 13 digits", "<a>&#0000000000065;</a>", false },
        { "a namespace prefix", "<a base64:b=\"-1.A\"/>", false },
        { "a name starting with a digit", "<1a/>", false },
        { "a name outside ASCII", "<a \xC3\xA9=\"1\"/>", false },
        { "a lone lead byte", "<a>\xF2", false },
        { "a lone lead byte inside a value", "<a b=\"\xF2\"/>", false },
        { "an overlong '/'", "<a b=\"\xC0\xAF\"/>", false },
        { "an encoded surrogate", "<a b=\"\xED\xA0\x80\"/>", false },
        { "a code point beyond Unicode", "<a b=\"\xF4\x90\x80\x80\"/>", false },
        { "a lone continuation byte", "<a b=\"\x80\"/>", false },
        { "a cut-off sequence", "<a b=\"\xE2\x82\"/>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (read (c.text) != nullptr, c.accepted) << c.what;
}

// A repeated name keeps both its first value and its first position, and is not counted twice: b,
// c, b gives two attributes, b = "1" and then c.
TEST (UntrustedXmlReader, KeepsTheFirstValueOfARepeatedAttribute)
{
    const auto element = read ("<a b=\"1\" c=\"x\" b=\"2\"><d e=\"3\" e=\"4\"/>text</a>");
    ASSERT_NE (element, nullptr);
    ASSERT_EQ (element->getNumAttributes(), 2);
    EXPECT_EQ (element->getAttributeName (0), "b");
    EXPECT_EQ (element->getAttributeValue (0), "1");
    EXPECT_EQ (element->getAttributeName (1), "c");

    // The same rule has to hold below the root, and the text after the child must still be read.
    auto* child = element->getChildByName ("d");
    ASSERT_NE (child, nullptr);
    EXPECT_EQ (child->getNumAttributes(), 1);
    EXPECT_EQ (child->getStringAttribute ("e"), "3");
    EXPECT_EQ (element->getAllSubText(), "text");
}

// The blob starts with two 32-bit words, the magic number and the text's length, and the XML text
// follows. Each variant below spoils one of them in a copy of a good blob.
TEST (UntrustedXmlReader, ReadsTheBinaryFormAsTheFrameworkDoes)
{
    juce::XmlElement xml ("Parameters");
    xml.setAttribute ("x", "1");
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (xml, blob);

    // Hides the file-level read within this test; this one takes the binary form.
    const auto read = [] (const juce::MemoryBlock& block) { return UntrustedXmlReader::readBinary (block.getData(), block.getSize()); };
    ASSERT_NE (read (blob), nullptr);
    // The false makes the order of attributes count in the comparison too.
    EXPECT_TRUE (read (blob)->isEquivalentTo (&xml, false));

    // A stated length beyond the block is cut to the block, as the framework does.
    auto longerStated = blob;
    // Index 1 is the length word, bytes 4 to 7 of the block.
    static_cast<juce::uint32*> (longerStated.getData())[1] = 100000;
    EXPECT_NE (read (longerStated), nullptr);

    auto negativeLength = blob;
    // As a signed 32-bit number this is -2147483648. Taken as unsigned it would be just another
    // length beyond the block, which the case above accepts, so the sign has to be looked at.
    static_cast<juce::uint32*> (negativeLength.getData())[1] = 0x80000000u;
    EXPECT_EQ (read (negativeLength), nullptr);

    auto otherMagic = blob;
    static_cast<char*> (otherMagic.getData())[0] = 'X';
    EXPECT_EQ (read (otherMagic), nullptr);

    // Eight bytes hold the two header words and no text at all.
    EXPECT_EQ (read (juce::MemoryBlock (blob.getData(), 8)), nullptr);
    // A null pointer must be refused even when the stated size is not zero.
    EXPECT_EQ (UntrustedXmlReader::readBinary (nullptr, 100), nullptr);
}

// Separates text that is no number, which gives nullopt, from a well-formed number too large or
// too small for a double, which gives a signed infinity or a signed zero.
TEST (UntrustedXmlReader, ReadsOnlyDecimalNumbers)
{
    const auto infinity = std::numeric_limits<double>::infinity();

    struct Case { const char* text; std::optional<double> number; };
    // The size of the exponent alone does not decide: 0.01e311 is 1e309, above the largest double
    // of about 1.8e308, and 1000e-400 is 1e-397, far below the smallest. The words "inf" and "nan"
    // are refused although infinity is a possible result.
    const Case cases[] = {
        { "6.4", 6.4 }, { " 6.4\n", 6.4 }, { "-0.5", -0.5 }, { "+1", 1.0 }, { "1e5", 1.0e5 }, { "2E-3", 2.0e-3 },
        { ".5", 0.5 }, { "5.", 5.0 }, { "6.399999618530273", 6.399999618530273 }, { "1e308", 1.0e308 },
        { "1e99999999999", infinity }, { "-1e400", -infinity }, { "0.01e311", infinity },
        { "1000e-400", 0.0 }, { "-1e-99999999999", -0.0 }, { "0.0000001e-320", 0.0 },
        { "nan", std::nullopt }, { "-nan", std::nullopt }, { "NaN", std::nullopt }, { "inf", std::nullopt },
        { "-inf", std::nullopt }, { "infinity", std::nullopt }, { "abc", std::nullopt }, { "", std::nullopt },
        { "6.4abc", std::nullopt }, { "+-1", std::nullopt }, { "+", std::nullopt }, { ".", std::nullopt },
        { "1e", std::nullopt }, { "0x10", std::nullopt }, { "1,5", std::nullopt }, { "1 2", std::nullopt },
    };

    for (const auto& c : cases)
    {
        const auto number = UntrustedXmlReader::readNumber (c.text);
        // Stops at a mismatch, so that both optionals hold a value when they are dereferenced
        // below.
        ASSERT_EQ (number.has_value(), c.number.has_value()) << c.text;

        if (number)
        {
            EXPECT_EQ (*number, *c.number) << c.text;
            // 0.0 and -0.0 compare equal, so the sign of a zero needs its own check.
            EXPECT_EQ (std::signbit (*number), std::signbit (*c.number)) << c.text;
        }
    }
}
