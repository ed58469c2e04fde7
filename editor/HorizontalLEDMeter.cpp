/*
 * Draws a level bar and a decibel figure for its held peak. Each setLevel call stores the level,
 * moves the peak's hold or fall on by one step and asks for a repaint, so the timing counts calls
 * and not seconds. Painting changes none of this state.
 */
#include "editor/HorizontalLEDMeter.h"

#include <cmath>

namespace
{
    constexpr juce::uint32 barBackground = 0xff2a2a2a;
    constexpr juce::uint32 barStart = 0xffffffff;
    constexpr juce::uint32 barMiddle = 0xffc0c0c0;
    constexpr juce::uint32 barEnd = 0xff808080;
    constexpr double barMiddlePosition = 0.7;
    constexpr float backgroundCorner = 3.0f;
    constexpr float barCorner = 2.0f;
    constexpr float barInset = 2.0f;
    constexpr float textAlpha = 0.4f;
    constexpr float textHeight = 50.0f;
    constexpr float textGap = 10.0f;
    constexpr float silentPeak = 0.0001f;
    constexpr double silentDecibels = -60.0;
}

HorizontalLEDMeter::HorizontalLEDMeter()
{
    setInterceptsMouseClicks (false, false);
}

HorizontalLEDMeter::~HorizontalLEDMeter() = default;

void HorizontalLEDMeter::setLevel (float v)
{
    level = v;

    // A level equal to the peak does not restart the hold.
    if (v > peakLevel)
    {
        peakLevel = v;
        peakHoldTicks = peakHoldCalls;
    }
    else if (peakHoldTicks <= 0)
    {
        // Once the hold is spent, a peak of 1.0 goes to 0.95, then 0.9025, until a higher level
        // replaces it.
        peakLevel *= peakFallFactor;
    }
    else
    {
        --peakHoldTicks;
    }

    repaint();
}

juce::String HorizontalLEDMeter::getPeakText() const
{
    // A peak of 0.5 reads -6.0; the floor also keeps zero away from log10.
    const auto decibels = peakLevel > silentPeak ? 20.0 * std::log10 (static_cast<double> (peakLevel))
                                                 : silentDecibels;
    return juce::String (decibels, 1);
}

void HorizontalLEDMeter::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    // A width of 600 leaves 400 for the bar.
    const auto barWidth = juce::jmax (w - static_cast<float> (textAreaWidth), 0.0f);

    g.setColour (juce::Colour (barBackground));
    g.fillRoundedRectangle (x, y, barWidth, h, backgroundCorner);

    if (level > 0.0f)
    {
        const auto filledWidth = juce::jmax (level * barWidth, 0.0f);

        // The gradient spans the filled part and not the whole bar, so its colours move with the
        // level: at 0.5 on a bar of 400 it ends at 200, with the middle colour at 140.
        juce::ColourGradient gradient (juce::Colour (barStart), x, y + 0.5f * h,
                                       juce::Colour (barEnd), x + filledWidth, y + 0.5f * h,
                                       false);
        gradient.addColour (barMiddlePosition, juce::Colour (barMiddle));

        g.setGradientFill (gradient);
        g.fillRoundedRectangle (x + barInset, y + barInset,
                                juce::jmax (filledWidth - 2.0f * barInset, 0.0f),
                                juce::jmax (h - 2.0f * barInset, 0.0f),
                                barCorner);
    }

    g.setColour (juce::Colours::white.withAlpha (textAlpha));
    g.setFont (juce::Font (textHeight, juce::Font::plain));
    g.drawText (getPeakText(),
                juce::Rectangle<float> (x + barWidth + textGap, y, juce::jmax (w - barWidth - textGap, 0.0f), h),
                juce::Justification::centredLeft, true);
}
