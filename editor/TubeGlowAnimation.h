#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The animated tube: one of 128 frames chosen by glowLevel, drawn at twice the
    frame's size. It repaints itself 30 times a second for its whole life. */
class TubeGlowAnimation : public juce::Component,
                          private juce::Timer
{
public:
    /** Sizes itself to one frame when the image is valid. */
    explicit TubeGlowAnimation (const juce::Image& filmstrip);
    ~TubeGlowAnimation() override;

    void paint (juce::Graphics& g) override;

    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    const juce::Image& getFilmstrip() const noexcept { return filmstrip; }

    static constexpr int numFrames = 128;

    /** Meaningful from 0 to 1; the owner writes it and repaints. */
    float glowLevel = 0.0f;

private:
    void timerCallback() override;

    juce::Image filmstrip;
    int frameHeight = 0;
    int frameWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TubeGlowAnimation)
};
