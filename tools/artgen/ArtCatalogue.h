#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// Every picture the plug-in embeds, with its file name and exact pixel size.
struct ArtItem
{
    juce::String fileName;
    int width;
    int height;
    std::function<juce::Image()> draw;
};

class ArtCatalogue
{
public:
    static const std::vector<ArtItem>& images();
    static const ArtItem* find (const juce::String& fileName);

    // The one vector picture, written as text.
    static const juce::String heartFileName;
};
