/*
 * Paints a dialog icon as an opaque dark disc with a lighter sign on top. The paint method derives
 * an inset area from the component's bounds, sets the sign's colour and hands over to one helper,
 * which draws in whatever colour is current. Sign positions scale with the area's width, while
 * line thicknesses and dots stay fixed in pixels.
 */
#include "presets/DialogIconComponent.h"

namespace
{
constexpr juce::uint32 discColour = 0xff1a1a1a;
constexpr juce::uint32 downloadColour = 0xffcccccc;
constexpr juce::uint32 crossColour = 0xfff0f0f0;
constexpr juce::uint32 warningColour = 0xffe0e0e0;
constexpr juce::uint32 alertColour = 0xfff0f0f0;
constexpr juce::uint32 infoColour = 0xffd0d0d0;
constexpr float discInset = 10.0f;

void drawDownload (juce::Graphics& g, float w, float cx, float cy)
{
    // For an area 80 wide s is 32: the shaft runs from cy - 16 to cy + 3.2 and so overlaps the
    // head, which starts at cy, leaving no gap between them.
    const auto s = 0.4f * w;

    juce::Path arrow;
    arrow.addRectangle (cx - 0.08f * s, cy - 0.5f * s, 0.16f * s, 0.6f * s);
    arrow.addTriangle (cx - 0.25f * s, cy, cx, cy + 0.25f * s, cx + 0.25f * s, cy);
    g.fillPath (arrow);

    juce::Path tray;
    tray.addRectangle (cx - 0.4f * s, cy + 0.15f * s, 0.8f * s, 0.35f * s);
    g.strokePath (tray, juce::PathStrokeType (2.5f));
}

void drawCross (juce::Graphics& g, float w, float cx, float cy)
{
    // Half the extent of each arm: a width of 80 gives 12.6 pixels either way from the centre.
    const auto d = 0.45f * w * 0.7f * 0.5f;

    juce::Path cross;
    cross.startNewSubPath (cx - d, cy - d);
    cross.lineTo (cx + d, cy + d);
    cross.startNewSubPath (cx + d, cy - d);
    cross.lineTo (cx - d, cy + d);
    g.strokePath (cross, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

void drawExclamation (juce::Graphics& g, juce::Rectangle<float> area, float cx, float cy)
{
    // At width 80 the frame is inset by 12 and glyph is 56, which puts the bar from cy - 14 to cy
    // + 5.6 and the dot from cy + 8.4.
    const auto w = area.getWidth();
    const auto glyph = 0.7f * w;

    g.drawRoundedRectangle (area.reduced (0.15f * w), 6.0f, 2.5f);
    g.fillRoundedRectangle (cx - 2.5f, cy - 0.25f * glyph, 5.0f, 0.35f * glyph, 2.5f);
    g.fillEllipse (cx - 3.0f, cy + 0.15f * glyph, 6.0f, 6.0f);
}

void drawInformation (juce::Graphics& g, juce::Rectangle<float> area, float cx, float cy)
{
    const auto w = area.getWidth();

    g.drawEllipse (area.reduced (0.15f * w), 2.5f);
    g.fillEllipse (cx - 3.0f, cy - 0.2f * w, 6.0f, 6.0f);
    g.fillRoundedRectangle (cx - 2.5f, cy - 0.05f * w, 5.0f, 0.25f * w, 2.5f);
}
} // namespace

DialogIconComponent::DialogIconComponent (int type)
    : iconType (type)
{
}

DialogIconComponent::~DialogIconComponent() = default;

void DialogIconComponent::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (discInset);
    const auto w = area.getWidth();
    const auto cx = area.getCentreX();
    const auto cy = area.getCentreY();

    // The disc goes first because the signs are drawn over it.
    g.setColour (juce::Colour (discColour));
    g.fillEllipse (area);

    switch (iconType)
    {
        case 1: g.setColour (juce::Colour (downloadColour)); drawDownload (g, w, cx, cy); break;
        case 2: g.setColour (juce::Colour (crossColour)); drawCross (g, w, cx, cy); break;
        case 3: g.setColour (juce::Colour (warningColour)); drawExclamation (g, area, cx, cy); break;
        case 4: g.setColour (juce::Colour (alertColour)); drawExclamation (g, area, cx, cy); break;
        case 5: g.setColour (juce::Colour (infoColour)); drawInformation (g, area, cx, cy); break;
        default: break;
    }
}
