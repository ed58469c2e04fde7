/*
 * Builds the table that pairs picture file names with a pixel size and a function that draws the
 * picture. Small helpers work out a strip's full size from its frame, or from the control's
 * rectangle in PanelLayout, so that picture and control share one set of numbers. Nothing is drawn
 * while the table is built: pixels are made when a caller runs an entry's draw function. The
 * lookup by name walks the same table.
 */
#include "tools/artgen/ArtCatalogue.h"

#include "tools/artgen/BrandArt.h"
#include "tools/artgen/ButtonArt.h"
#include "tools/artgen/FaderArt.h"
#include "tools/artgen/KnobArt.h"
#include "tools/artgen/PanelArt.h"
#include "tools/artgen/PanelLayout.h"
#include "tools/artgen/TubeArt.h"

const juce::String ArtCatalogue::heartFileName = "Heart_icon.svg";

namespace
{
    ArtItem knob (const char* name, int frameWidth, int frameHeight, float drawScale,
                  PanelLayout::KnobRadii radii, bool bipolar)
    {
        const KnobStripSpec spec { frameWidth, frameHeight, drawScale, radii, bipolar };
        // The lambda keeps its own copy of the spec, since the local one is gone by the time draw
        // is called. The height is that of all frames stacked, so it follows frameCount.
        return { name, frameWidth, frameHeight * KnobArt::frameCount, [spec] { return KnobArt::drawStrip (spec); } };
    }

    ArtItem fader (const char* name, juce::Rectangle<int> control, bool fromCentre)
    {
        // One frame is exactly the control's size, so a change to the rectangle in PanelLayout
        // changes the strip's dimensions as well.
        const FaderStripSpec spec { control.getWidth(), control.getHeight(), fromCentre };
        return { name, spec.frameWidth, spec.frameHeight * FaderArt::frameCount, [spec] { return FaderArt::drawStrip (spec); } };
    }

    // A mode button's image is two frames of its control's size, except that a
    // strip may carry one spare row (the Lofi Warm strip is 219 rows high).
    ArtItem modeButton (const char* name, juce::Rectangle<int> control, int imageHeight, float capX,
                        juce::StringArray legend, float legendHeight)
    {
        // The control's y includes the header but capRowY does not, so the header comes off first.
        // With a header of 50, a control at y 150 and a capRowY of 130, the centre lies 130 - (150
        // - 50) = 30 down the frame.
        const juce::Point<float> capCentre { capX - (float) control.getX(),
                                             PanelLayout::capRowY - (float) (control.getY() - PanelLayout::headerHeight) };
        const int width = control.getWidth();
        return { name, width, imageHeight, [=] { return ButtonArt::drawModeButton (width, imageHeight, capCentre, legend, legendHeight); } };
    }

    ArtItem icon (const char* name, BrandArt::Icon which)
    {
        return { name, 60, 120, [which] { return BrandArt::drawIcon (which, 60); } };
    }
}

const std::vector<ArtItem>& ArtCatalogue::images()
{
    using namespace PanelLayout;
    constexpr float letterHeight = 46.0f, wordHeight = 19.0f;

    // Built on the first call and kept until the program ends, so pointers and references into it
    // stay good.
    static const std::vector<ArtItem> items {
        { "KM_W_Logo.png", 92, 86, [] { return BrandArt::drawMakerMark (92, 86); } },
        icon ("Save_60x60.png", BrandArt::Icon::save),
        icon ("Delete_60x60.png", BrandArt::Icon::remove),
        icon ("LeftPreset_60x60.png", BrandArt::Icon::previous),
        icon ("RightPreset_60x60.png", BrandArt::Icon::next),
        { "Background_main.png", panelWidth, panelHeight, [] { return PanelArt::drawBackground(); } },
        knob ("Drive_knob.png", 312, 304, 2.0f, largeKnob, false),
        knob ("Input_knob.png", 371, 379, 1.0f, smallKnob, true),
        modeButton ("LofiWarm_button.png", lofiWarm, 219, toneCapX[2], { "LOFI", "WARM" }, wordHeight),
        { "logozelvaron.png", 701, 166, [] { return BrandArt::drawProductLogo (701, 166); } },
        modeButton ("ModelA_button.png", modelA, 246, modelCapX[0], { "A" }, letterHeight),
        modeButton ("ModelB_button.png", modelB, 222, modelCapX[1], { "B" }, letterHeight),
        modeButton ("ModelC_button.png", modelC, 218, modelCapX[2], { "C" }, letterHeight),
        knob ("Output_knob.png", 342, 358, 1.0f, smallKnob, true),
        { "overlay.png", panelWidth, panelHeight, [] { return PanelArt::drawOverlay(); } },
        { "pre_post_button.png", prePost.getWidth(), prePost.getHeight() * 2, [] { return ButtonArt::drawPrePostSwitch (prePost.getWidth(), prePost.getHeight() * 2); } },
        modeButton ("Presence_button.png", presence, 204, toneCapX[1], { "PRESENCE" }, wordHeight),
        modeButton ("Pultec_button.png", pultec, 230, toneCapX[0], { "PULTEC" }, wordHeight),
        fader ("Spatial_knob.png", spatial, true),
        fader ("ThrustKnob.png", thrust, false),
        knob ("Tone_knob.png", 317, 314, 2.0f, largeKnob, false),
        { "Tubes_Inside.png", TubeArt::frameWidth, TubeArt::frameHeight * TubeArt::frameCount, [] { return TubeArt::drawStrip(); } },
    };

    return items;
}

// The match is exact, including case. The heart's file name is not in the table, so asking for it
// gives nullptr, like an unknown name.
const ArtItem* ArtCatalogue::find (const juce::String& fileName)
{
    for (auto& item : images())
        if (item.fileName == fileName)
            return &item;

    return nullptr;
}
