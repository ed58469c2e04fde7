#pragma once

#include <juce_graphics/juce_graphics.h>

// The window's one design, in design pixels of 3818 x 1835: a header band, the
// panel picture and a footer band. The editor places every child at its
// rectangle here under one transform (a scale of width / 3818 in a window at
// the design's aspect), and the art generator draws the panel and its composite
// around the same rectangles, so the pictures and the window cannot drift apart.
namespace EditorLayout
{
    constexpr int designWidth = 3818;
    constexpr int designHeight = 1835;
    constexpr int headerHeight = 300;
    constexpr int footerHeight = 225;
    constexpr int backgroundWidth = 3818;
    constexpr int backgroundHeight = 1310;

    constexpr int minimumWidth = 636;
    constexpr int minimumHeight = 305;
    constexpr double aspectRatio = (double) designWidth / (double) designHeight;

    // A window size is at the design's aspect when its height lies within a pixel
    // of width x 1835 / 3818: every size that the editor, its corner drag or a
    // host's size check makes from a width or a height is.
    constexpr bool isAtDesignAspect (int width, int height)
    {
        const auto difference = (long long) height * designWidth - (long long) width * designHeight;
        return difference > -designWidth && difference < designWidth;
    }

    // Where the design is drawn in a window of the given size: the whole window at
    // the design's aspect. A size the host imposes off the aspect gets the largest
    // area at the aspect that fits, centred, and two spare bands beside it.
    inline juce::Rectangle<int> designArea (int width, int height)
    {
        if (isAtDesignAspect (width, height))
            return { width, height };

        if ((long long) width * designHeight > (long long) height * designWidth)
        {
            const int w = juce::roundToInt (height * aspectRatio);
            return { (width - w) / 2, 0, w, height };
        }

        const int h = juce::roundToInt (width / aspectRatio);
        return { 0, (height - h) / 2, width, h };
    }

    // Window pixels per design pixel in that area, as in a window of its size.
    inline float designScale (juce::Rectangle<int> area)
    {
        return (float) area.getWidth() / (float) designWidth;
    }

    // Design pixels to window pixels: the one transform of every child.
    inline juce::AffineTransform designTransform (juce::Rectangle<int> area)
    {
        return juce::AffineTransform::scale (designScale (area)).translated ((float) area.getX(), (float) area.getY());
    }

    // The window's size at a scale: the nearest whole pixels, within the size
    // limits. The stored scale is a single-precision quotient of the width, which
    // often reads back a hair below it: cutting the fraction off would lose a
    // pixel at every opening.
    inline juce::Rectangle<int> windowSize (double scale)
    {
        return { juce::jlimit (minimumWidth, designWidth, juce::roundToInt (scale * designWidth)),
                 juce::jlimit (minimumHeight, designHeight, juce::roundToInt (scale * designHeight)) };
    }

    // Controls shown at their own size (one frame of their strip) carry the
    // shipped frame size here; the editor only moves them to the position.
    inline const juce::Rectangle<int> spatialKnob     { 143, 574, 641, 168 };
    inline const juce::Rectangle<int> inputKnob       { 278, 1094, 371, 379 };
    inline const juce::Rectangle<int> driveKnob       { 755, 660, 624, 608 };
    inline const juce::Rectangle<int> toneKnob        { 2446, 646, 634, 628 };
    inline const juce::Rectangle<int> thrustKnob      { 3057, 580, 644, 170 };
    inline const juce::Rectangle<int> outputKnob      { 3177, 1104, 342, 358 };
    inline const juce::Rectangle<int> modelAButton    { 840, 1306, 110, 123 };
    inline const juce::Rectangle<int> modelBButton    { 1021, 1316, 106, 111 };
    inline const juce::Rectangle<int> modelCButton    { 1184, 1315, 114, 109 };
    inline const juce::Rectangle<int> pultecButton    { 2554, 1313, 111, 115 };
    inline const juce::Rectangle<int> presenceButton  { 2724, 1319, 105, 102 };
    inline const juce::Rectangle<int> lofiWarmButton  { 2889, 1315, 109, 109 };
    inline const juce::Rectangle<int> prePostButton   { 3224, 797, 248, 159 };
    inline const juce::Rectangle<int> tubeGlow        { 1482, 509, 854, 870 };
    inline const juce::Rectangle<int> aboutButton     { 57, 69, 243, 162 };
    inline const juce::Rectangle<int> mixKnob         { 216, 48, 408, 204 };
    inline const juce::Rectangle<int> mixLabel        { 180, 120, 480, 60 };
    inline const juce::Rectangle<int> hpfKnob         { 486, 48, 408, 204 };
    inline const juce::Rectangle<int> hpfLabel        { 450, 120, 480, 60 };
    inline const juce::Rectangle<int> lpfKnob         { 756, 48, 408, 204 };
    inline const juce::Rectangle<int> lpfLabel        { 720, 120, 480, 60 };
    inline const juce::Rectangle<int> autoGainButton  { 2958, 90, 137, 115 };
    inline const juce::Rectangle<int> leftMeter       { 3125, 105, 462, 40 };
    inline const juce::Rectangle<int> rightMeter      { 3125, 155, 462, 40 };
    inline const juce::Rectangle<int> presetSelector  { 1090, 70, 815, 160 };
    inline const juce::Rectangle<int> prevPresetButton   { 1915, 70, 120, 160 };
    inline const juce::Rectangle<int> nextPresetButton   { 2045, 70, 120, 160 };
    inline const juce::Rectangle<int> savePresetButton   { 2175, 70, 120, 160 };
    inline const juce::Rectangle<int> deletePresetButton { 2305, 70, 120, 160 };
    inline const juce::Rectangle<int> abButtonA       { 2585, 70, 120, 160 };
    inline const juce::Rectangle<int> abButtonB       { 2715, 70, 120, 160 };
    inline const juce::Rectangle<int> infoButton      { 190, 1682, 200, 80 };
    inline const juce::Rectangle<int> statusLabel     { 410, 1620, 2743, 205 };

    // The value readouts that replace the MIX, HPF and LPF captions, centred on them.
    inline const juce::Rectangle<int> mixReadout { 180, 30, 480, 240 };
    inline const juce::Rectangle<int> hpfReadout { 450, 30, 480, 240 };
    inline const juce::Rectangle<int> lpfReadout { 720, 30, 480, 240 };

    // The round image knobs' geometry, in design pixels around the middle of their
    // rectangles: the art draws the strips' rings and the panel's engraved scales
    // from it, and a knob takes presses inside the outer edge of its ring.
    struct KnobRadii
    {
        float body;
        float ring;
        float ringWidth;
        float scaleInner;
        float scaleOuter;
        float numerals;

        constexpr float ringOuterEdge() const { return ring + ringWidth * 0.5f; }
    };

    inline constexpr KnobRadii largeKnob { 200.0f, 250.0f, 20.0f, 284.0f, 304.0f, 338.0f }; // drive, tone
    inline constexpr KnobRadii smallKnob { 118.0f, 145.0f, 14.0f, 167.0f, 183.0f, 211.0f }; // input, output

    // The part of the Spatial and Thrust strips that the panel's windows leave open,
    // inset from the strip's rectangle: the displays take presses there only.
    constexpr float stripWindowInset = 16.0f;
    constexpr float stripWindowCorner = 16.0f;

    // BYPASS sits left of the footer logo, 40 design pixels from it: its x
    // follows the logo's aspect ratio.
    constexpr int bypassButtonY = 1682;
    constexpr int bypassButtonWidth = 200;
    constexpr int bypassButtonHeight = 80;
    constexpr int bypassButtonXWithoutLogo = 3174;

    inline int bypassButtonX (int logoWidth, int logoHeight)
    {
        if (logoWidth <= 0 || logoHeight <= 0)
            return bypassButtonXWithoutLogo;

        return 3358 - (int) (92.0f * (float) logoWidth / (float) logoHeight);
    }

    inline juce::Rectangle<int> bypassButton (int logoWidth, int logoHeight)
    {
        return { bypassButtonX (logoWidth, logoHeight), bypassButtonY, bypassButtonWidth, bypassButtonHeight };
    }

    // The product logo in the footer of a window of the given size at scale s
    // (window pixels): right-aligned 220 design pixels from the right edge.
    inline juce::Rectangle<int> footerLogo (int windowWidth, int windowHeight, float s, int logoWidth, int logoHeight)
    {
        const int footer = (int) (footerHeight * s);
        const int top = windowHeight - footer;
        const int margin = (int) (20 * s);
        const int h = (int) ((float) (footer - 2 * margin) * 0.5f);
        const int w = logoHeight > 0 ? (int) ((float) h * ((float) logoWidth / (float) logoHeight)) : 0;
        return { windowWidth - ((int) (200 * s) + margin) - w, top + margin + (int) (60 * s), w, h };
    }
}
