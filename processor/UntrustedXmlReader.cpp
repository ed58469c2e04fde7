/*
 * Turns raw bytes into a juce::XmlElement tree or refuses them with a null pointer, and reads
 * decimal numbers strictly. readBinary takes off the block's header and readFile loads a bounded
 * part of a file; both hand their bytes to readText. That cuts the text at its first zero byte,
 * then runs isValidUtf8, ShapeCheck, the framework's parser and keepFirstOfEachAttribute, in that
 * order, since each step relies on what the ones before it have established. readNumber stands
 * apart: it checks the grammar itself before std::from_chars converts the text.
 */
#include "processor/UntrustedXmlReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string_view>
#include <vector>

namespace
{
// The header juce::AudioProcessor::copyXmlToBinary writes: "VC2!", then the text's length.
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
// Four bytes of magic number, then four of text length.
constexpr size_t binaryHeaderSize = 8;

constexpr juce::uint32 largestCodePoint = 0x10FFFF;

bool isSurrogate (juce::uint32 codePoint) { return codePoint >= 0xD800 && codePoint <= 0xDFFF; }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
bool isValidUtf8 (std::string_view text)
{
    // Read as unsigned: where char is signed, every byte from 0x80 up would be negative and pass
    // the ASCII test below.
    const auto* bytes = reinterpret_cast<const unsigned char*> (text.data());
    const auto size = text.size();

    for (size_t i = 0; i < size;)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t length = 0;
        juce::uint32 codePoint = 0, smallest = 0;

        // 0xC0 and 0xC1 could only start overlong forms and 0xF5 upwards only values above
        // U+10FFFF, so they fall through to the refusal, as does a stray continuation byte.
        // `smallest` is the least value that needs this length.
        if (lead >= 0xC2 && lead <= 0xDF)      { length = 2; codePoint = lead & 0x1Fu; smallest = 0x80; }
        else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; codePoint = lead & 0x0Fu; smallest = 0x800; }
        else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; codePoint = lead & 0x07u; smallest = 0x10000; }
        else
            return false;

        // i is below size here, so the subtraction cannot wrap.
        if (size - i < length)
            return false;

        for (size_t k = 1; k < length; ++k)
        {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;

            // Each continuation byte adds six bits: E2 82 AC goes 2, then 130, then 8364, which is
            // U+20AC.
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3Fu);
        }

        // The lead byte alone does not settle these: E0 80 80 gives 0, below 0x800; ED A0 80 gives
        // the surrogate 0xD800; F4 90 80 80 gives 0x110000.
        if (codePoint < smallest || codePoint > largestCodePoint || isSurrogate (codePoint))
            return false;

        i += length;
    }

    return true;
}

// Plain ASCII ranges, so the answer depends neither on the locale nor on whether char is signed;
// bytes of multi-byte characters are never part of a name.
bool isNameStart (char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameChar (char c) { return isNameStart (c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }
bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/** Walks the text once, as a small grammar of the XML the plug-in writes, without
    recursion; any construct outside it fails the whole text. */
class ShapeCheck
{
public:
    explicit ShapeCheck (std::string_view textToCheck) : text (textToCheck) {}

    bool passes()
    {
        // Searching the whole text also covers the inside of the declaration, which
        // skipDeclaration jumps over without looking at it.
        if (text.find ("<!") != std::string_view::npos)
            return false;

        if (! skipDeclaration())
            return false;

        skipSpace();

        if (! elements())
            return false;

        skipSpace();
        return position == text.size();
    }

private:
    bool atEnd() const { return position >= text.size(); }
    // '\0' can only mean the end, because readText has cut the text at its first zero byte.
    char peek (size_t ahead = 0) const { return position + ahead < text.size() ? text[position + ahead] : '\0'; }

    // Tells whether it moved, which restOfStartTag needs to insist on space before an attribute.
    bool skipSpace()
    {
        const auto start = position;

        while (! atEnd() && isSpace (text[position]))
            ++position;

        return position != start;
    }

    bool skipDeclaration()
    {
        if (text.substr (0, 2) != "<?")
            return true;

        // The space is required so that a longer target such as "<?xml-stylesheet" is not taken
        // for the declaration.
        if (text.substr (0, 5) != "<?xml" || ! isSpace (peek (5)))
            return false;

        const auto close = text.find ("?>");

        if (close == std::string_view::npos)
            return false;

        position = close + 2;
        // The framework skips to the first "<?xml" wherever it is, so there may be only one.
        return text.find ("<?", position) == std::string_view::npos;
    }

    // Returns a view into the text, or an empty one with the cursor unmoved when no name starts
    // here.
    std::string_view name()
    {
        const auto start = position;

        if (atEnd() || ! isNameStart (text[position]))
            return {};

        while (! atEnd() && isNameChar (text[position]))
            ++position;

        return text.substr (start, position - start);
    }

    // "&amp;" and its four siblings (in any case, as the framework reads them), "&#123;" or "&#x7B;".
    bool reference()
    {
        ++position; // '&'

        if (peek() == '#')
        {
            ++position;
            const bool hex = peek() == 'x' || peek() == 'X';

            if (hex)
                ++position;

            // The framework reads at most 8 hexadecimal or 12 decimal digits.
            const size_t maximumDigits = hex ? 8 : 12;
            size_t digits = 0;
            juce::uint64 codePoint = 0;

            // The limit is tested before a digit is added, so 12 decimal digits pass and a 13th
            // fails. Leading zeros count too. The largest sum, 999999999999, fits easily in 64
            // bits.
            for (; ! atEnd() && text[position] != ';'; ++position, ++digits)
            {
                const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[position]);

                if (digit < 0 || (! hex && digit > 9) || digits == maximumDigits)
                    return false;

                codePoint = codePoint * (hex ? 16u : 10u) + (juce::uint64) digit;
            }

            // The range test comes before the narrowing cast, so a large value cannot be cut down
            // to a harmless-looking one. "&#x41;" gives 4 * 16 + 1 = 65 and passes; "&#0;" and
            // "&#;" fail.
            if (atEnd() || digits == 0 || codePoint == 0 || codePoint > largestCodePoint
                || isSurrogate ((juce::uint32) codePoint))
                return false;

            ++position; // ';'
            return true;
        }

        for (const std::string_view entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            // Near the end of the text the candidate is shorter than the entity; std::equal with
            // both ends given then returns false instead of reading on.
            const auto candidate = text.substr (position, entity.size());

            if (std::equal (candidate.begin(), candidate.end(), entity.begin(), entity.end(),
                            [] (char a, char b) { return juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) a) == (juce::juce_wchar) b; }))
            {
                position += entity.size();
                return true;
            }
        }

        return false;
    }

    // Characters up to `stop`, which must come and is not consumed; no other '<', and
    // every '&' starts a reference.
    bool characters (char stop)
    {
        // Comparing single bytes is enough, since no byte inside a multi-byte UTF-8 character
        // equals an ASCII one.
        while (! atEnd() && text[position] != stop)
        {
            const auto c = text[position];

            if (c == '<')
                return false;

            if (c == '&')
            {
                if (! reference())
                    return false;
            }
            else
                ++position;
        }

        return ! atEnd();
    }

    // After the tag name: attributes, then ">" or "/>".
    bool restOfStartTag (bool& selfClosing)
    {
        for (;;)
        {
            const auto spaced = skipSpace();

            if (peek() == '/' && peek (1) == '>')
            {
                position += 2;
                selfClosing = true;
                return true;
            }

            if (peek() == '>')
            {
                ++position;
                selfClosing = false;
                return true;
            }

            // In `a="1"b="2"` no space comes before b, so it fails. So does "x:y" as a tag name:
            // name() stops at the colon.
            if (! spaced || name().empty())
                return false;

            skipSpace();

            if (peek() != '=')
                return false;

            ++position;
            skipSpace();
            const auto quote = peek();

            if (quote != '"' && quote != '\'')
                return false;

            ++position;

            // Only the same kind of quote ends the value; the other kind may stand inside it.
            if (! characters (quote))
                return false;

            ++position; // the closing quote
        }
    }

    // The root element and everything inside it, the open tags kept on a fixed stack.
    bool elements()
    {
        std::array<std::string_view, UntrustedXmlReader::maximumDepth> open;
        size_t depth = 0;

        // For `<A><B c="1"/></A>` the depth goes to 1, stays there for the self-closing B and
        // returns to 0, which ends the loop. A self-closing root ends it after one round.
        do
        {
            // Running out of text here means an element was left open.
            if (depth > 0 && ! characters ('<'))
                return false;

            if (peek() != '<')
                return false;

            ++position;

            if (peek() == '/')
            {
                ++position;

                // The depth test must come first: it keeps the index from wrapping when the text
                // begins with a closing tag.
                if (depth == 0 || name() != open[depth - 1])
                    return false;

                skipSpace();

                if (peek() != '>')
                    return false;

                ++position;
                --depth;
                continue;
            }

            // Tested before the tag is read, so with eight elements open even a self-closing ninth
            // level is refused, and the write to the stack below stays in range.
            if (depth == open.size())
                return false;

            const auto tag = name();
            bool selfClosing = false;

            if (tag.empty() || ! restOfStartTag (selfClosing))
                return false;

            if (! selfClosing)
                open[depth++] = tag;
        } while (depth > 0);

        return true;
    }

    std::string_view text;
    // Nothing sets this back to zero, so an object serves for one call of passes().
    size_t position = 0;
};

// Gives every attribute name of the element and its descendants once, with its first
// value. The framework keeps repeated names: a tree made from them reads the first
// and saves the last.
void keepFirstOfEachAttribute (juce::XmlElement& element)
{
    // The recursion is bounded because ShapeCheck has already limited the nesting.
    for (auto* child : element.getChildIterator())
        keepFirstOfEachAttribute (*child);

    juce::NamedValueSet attributes;
    attributes.setFromXmlAttributes (element);
    std::set<juce::String> seen;
    std::vector<int> firsts;

    // insert reports true only for a name not seen before: a="1" b="2" a="3" keeps indices 0 and
    // 1.
    for (int i = 0; i < attributes.size(); ++i)
        if (seen.insert (attributes.getName (i).toString()).second)
            firsts.push_back (i);

    if (firsts.size() == static_cast<size_t> (attributes.size()))
        return;

    // The values survive this because `attributes` is a copy.
    element.removeAllAttributes();

    for (const auto i : firsts)
        element.setAttribute (attributes.getName (i), attributes.getValueAt (i).toString());
}
} // namespace

std::unique_ptr<juce::XmlElement> UntrustedXmlReader::readText (const char* data, size_t size)
{
    if (data == nullptr || size > maximumBytes)
        return nullptr;

    std::string_view text (data, size);
    // Without a zero byte, find gives npos and the whole text stays. Bytes after a zero are
    // neither checked nor parsed.
    text = text.substr (0, text.find ('\0'));

    if (! isValidUtf8 (text) || ! ShapeCheck (text).passes())
        return nullptr;

    auto parsed = juce::XmlDocument::parse (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));

    if (parsed != nullptr)
        keepFirstOfEachAttribute (*parsed);

    return parsed;
}

std::unique_ptr<juce::XmlElement> UntrustedXmlReader::readBinary (const void* data, size_t size)
{
    // The size tests run before the header is read, and they keep the subtraction of the header
    // size below from wrapping.
    if (data == nullptr || size <= binaryHeaderSize || size > maximumBytes
        || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return nullptr;

    // As the framework reads it: the stated length, or what the block holds when that is less.
    const auto statedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4));

    // A stated length of 0x80000000 or more turns negative in the cast and is refused here with
    // zero.
    if (statedLength <= 0)
        return nullptr;

    return readText (static_cast<const char*> (data) + binaryHeaderSize,
                     juce::jmin (size - binaryHeaderSize, static_cast<size_t> (statedLength)));
}

std::unique_ptr<juce::XmlElement> UntrustedXmlReader::readFile (const juce::File& file)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return nullptr;

    // One byte more than is allowed tells a file that is too long from one that fits.
    juce::MemoryBlock contents;
    stream.readIntoMemoryBlock (contents, static_cast<int> (maximumBytes + 1));

    return readText (static_cast<const char*> (contents.getData()), contents.getSize());
}

std::optional<double> UntrustedXmlReader::readNumber (const juce::String& text)
{
    // Must outlive `number`, which is only a view of its characters.
    const auto trimmed = text.trim();
    const std::string_view number (trimmed.toRawUTF8(), trimmed.getNumBytesAsUTF8());
    size_t position = 0;

    // Takes at most one sign, so "--1" fails for want of digits.
    const auto sign = [&number, &position]
    {
        const auto negative = position < number.size() && number[position] == '-';

        if (position < number.size() && (number[position] == '+' || number[position] == '-'))
            ++position;

        return negative;
    };

    const auto digits = [&number, &position]
    {
        const auto start = position;

        while (position < number.size() && number[position] >= '0' && number[position] <= '9')
            ++position;

        return number.substr (start, position - start);
    };

    // [sign] digits [. digits] [e [sign] digits], with a digit in the first two parts.
    const auto negative = sign();
    const auto integerPart = digits();
    auto fractionPart = std::string_view();

    if (position < number.size() && number[position] == '.')
    {
        ++position;
        fractionPart = digits();
    }

    // "5." and ".5" pass; "." and "-" do not. Past this point the text is not empty, which
    // number.front() below needs.
    if (integerPart.empty() && fractionPart.empty())
        return std::nullopt;

    auto exponentPart = std::string_view();
    auto negativeExponent = false;

    if (position < number.size() && (number[position] == 'e' || number[position] == 'E'))
    {
        ++position;
        negativeExponent = sign();
        exponentPart = digits();

        if (exponentPart.empty())
            return std::nullopt;
    }

    // Anything left over refuses the text, such as the "x10" of "0x10".
    if (position != number.size())
        return std::nullopt;

    // std::from_chars reads this form without the '+'.
    const auto* start = number.data() + (number.front() == '+' ? 1 : 0);
    double value = 0.0;
    const auto [end, error] = std::from_chars (start, number.data() + number.size(), value);

    if (error == std::errc() && end == number.data() + number.size())
        return value;

    if (error != std::errc::result_out_of_range)
        return std::nullopt;

    // Out of a double's range: too large or too small, by the power of ten of the
    // first digit that is not zero.
    const auto mantissa = std::string (integerPart) + std::string (fractionPart);
    const auto firstNonZero = static_cast<long long> (mantissa.find_first_not_of ('0'));
    long long exponent = 0;

    // The cap keeps a long exponent from overflowing, yet exceeds the digit count of any text
    // within maximumBytes, so the digits cannot outweigh a capped exponent.
    for (const auto digit : exponentPart)
        exponent = juce::jmin (exponent * 10 + (digit - '0'), 100000LL);

    // "12e400" gives 2 - 1 - 0 + 400 = 401, too large; "0.001e-400" gives 1 - 1 - 3 - 400 = -403,
    // too small.
    const auto magnitude = static_cast<long long> (integerPart.size()) - 1 - firstNonZero + (negativeExponent ? -exponent : exponent);
    const auto infinity = std::numeric_limits<double>::infinity();
    // Values out of range lie hundreds of powers of ten from 1, so the sign of the magnitude
    // decides. Callers must still test for infinity.
    return magnitude > 0 ? (negative ? -infinity : infinity) : (negative ? -0.0 : 0.0);
}
