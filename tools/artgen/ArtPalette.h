#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel's colours: the greys of the plug-in's menus and dialogs, from
// (15, 15, 15) to (77, 77, 77), lifted by printed legends and the orange accent.
namespace ArtPalette
{
    inline const juce::Colour band       { 0xff1a1a1a }; // header and footer, drawn by the editor
    inline const juce::Colour bandEdge   { 0xff3a3a3a };
    inline const juce::Colour panelTop   { 0xff2d2d2d };
    inline const juce::Colour panelBottom { 0xff1f1f1f };
    inline const juce::Colour recess     { 0xff0f0f0f };
    inline const juce::Colour recessEdge { 0xff151515 };
    inline const juce::Colour plate      { 0xff262626 };
    inline const juce::Colour ridgeLight { 0xff4d4d4d };
    inline const juce::Colour ridgeDark  { 0xff121212 };
    inline const juce::Colour legend     { 0xffd6d6d6 }; // printed labels
    inline const juce::Colour legendDim  { 0xff8c8c8c }; // scale numerals
    inline const juce::Colour tick       { 0xff6e6e6e };
    inline const juce::Colour tickMajor  { 0xffb0b0b0 };
    inline const juce::Colour accent     { 0xffff9944 }; // (255, 153, 68)
    inline const juce::Colour accentDeep { 0xffe0661c };
    inline const juce::Colour accentHot  { 0xffffc48a };
    inline const juce::Colour ledOff     { 0xff2a2a2a };
    inline const juce::Colour metalLight { 0xff8a8a8a };
    inline const juce::Colour metalMid   { 0xff4d4d4d };
    inline const juce::Colour metalDark  { 0xff1c1c1c };
}
