/*
 * Loads the two typefaces from a folder and hands out fonts of a given height made from them. The
 * typefaces and the measured capital ratio are shared by the whole program, so load must succeed
 * before a font is asked for, and release ends their use.
 */
#include "tools/artgen/ArtFonts.h"

namespace
{
    juce::Typeface::Ptr boldTypeface;
    juce::Typeface::Ptr regularTypeface;
    float capRatio = 0.73f;

    juce::Typeface::Ptr loadTypeface (const juce::File& file, juce::String& error)
    {
        juce::MemoryBlock data;

        // An empty file counts as unreadable. The error text is touched on failure alone, so a
        // later success does not wipe an earlier message.
        if (! file.loadFileAsData (data) || data.getSize() == 0)
        {
            error = "cannot read font file " + file.getFullPathName();
            return {};
        }

        auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

        if (typeface == nullptr)
            error = "cannot load font file " + file.getFullPathName();

        return typeface;
    }
}

bool ArtFonts::load (const juce::File& folder, juce::String& error)
{
    boldTypeface = loadTypeface (folder.getChildFile ("DejaVuSans-Bold.ttf"), error);
    regularTypeface = loadTypeface (folder.getChildFile ("DejaVuSans.ttf"), error);

    if (boldTypeface == nullptr || regularTypeface == nullptr)
        return false;

    // Outlines come in units of the font height, so the capital's height is the ratio.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    boldTypeface->getGlyphPositions ("H", glyphs, offsets);

    juce::Path capital;

    if (glyphs.isEmpty() || ! boldTypeface->getOutlineForGlyph (glyphs.getFirst(), capital))
    {
        error = "the bold font has no capital H";
        return false;
    }

    // Measured on the bold face but used for both. At a ratio of 0.73, a font of height 100 has
    // capitals 73 high.
    capRatio = capital.getBounds().getHeight();
    return capRatio > 0.0f;
}

void ArtFonts::release()
{
    boldTypeface = nullptr;
    regularTypeface = nullptr;
}

juce::Font ArtFonts::bold (float height)
{
    return juce::Font (boldTypeface).withHeight (height);
}

juce::Font ArtFonts::regular (float height)
{
    return juce::Font (regularTypeface).withHeight (height);
}

float ArtFonts::capHeightRatio()
{
    return capRatio;
}
