#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The Thrust routing toggle, drawn from a two-frame strip the other way round
    from FilmstripButton: the lower frame while off, the upper frame while on. */
class PrePostButton : public juce::ToggleButton
{
public:
    /** Sizes itself to one frame when the image is valid. */
    explicit PrePostButton (const juce::Image& filmstrip);
    ~PrePostButton() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    const juce::Image& getFilmstrip() const noexcept { return filmstrip; }

    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;

private:
    juce::Image filmstrip;
    int frameHeight = 0;
    int frameWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrePostButton)
};
