#pragma once

#include <juce_graphics/juce_graphics.h>

// The product's word mark, the maker's mark, the preset icons and the heart.
class BrandArt
{
public:
    static juce::Image drawProductLogo (int width, int height);
    static juce::Image drawMakerMark (int width, int height);

    enum class Icon
    {
        save,
        remove,
        previous,
        next
    };

    // Two 60 x 60 frames: normal above, highlighted below.
    static juce::Image drawIcon (Icon icon, int size);

    // A 23 x 20 heart in the accent colour, as SVG text.
    static juce::String heartSvg();
};
