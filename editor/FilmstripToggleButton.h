#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What the two picture toggles share: a two-frame strip (upper and lower frame, the
    image height / 2 each), one frame chosen by the toggle state, and hover callbacks.
    FilmstripButton and PrePostButton differ only in which frame shows while on. */
class FilmstripToggleButton : public juce::ToggleButton
{
public:
    ~FilmstripToggleButton() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    const juce::Image& getFilmstrip() const noexcept { return filmstrip; }

    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;

protected:
    enum class FrameWhenOn { upper, lower };

    /** Sizes itself to one frame when the image is valid. */
    FilmstripToggleButton (const juce::Image& filmstrip, FrameWhenOn frameWhenOn);

private:
    juce::Image filmstrip;
    int frameHeight = 0;
    int frameWidth = 0;
    const FrameWhenOn frameWhenOn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripToggleButton)
};
