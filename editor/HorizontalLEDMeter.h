#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A level bar with the held peak shown in dB to its right. Clicks pass through it. */
class HorizontalLEDMeter : public juce::Component
{
public:
    HorizontalLEDMeter();
    ~HorizontalLEDMeter() override;

    /** Called once per refresh tick: shows v as the bar, holds a new peak for 60
        calls and then lets it fall by a factor of 0.95 per call. */
    void setLevel (float v);

    void paint (juce::Graphics& g) override;

    float getLevel() const noexcept { return level; }
    float getPeakLevel() const noexcept { return peakLevel; }

    /** The peak read-out: dB with one decimal, "-60.0" for a peak of 0.0001 or less. */
    juce::String getPeakText() const;

    static constexpr int peakHoldCalls = 60;
    static constexpr float peakFallFactor = 0.95f;
    static constexpr int textAreaWidth = 200;

private:
    float level = 0.0f;
    float peakLevel = 0.0f;
    int peakHoldTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalLEDMeter)
};
