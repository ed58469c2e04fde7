#include "tools/artgen/CompositeRenderer.h"

#include "tools/artgen/ArtFonts.h"
#include "tools/artgen/ArtPalette.h"
#include "tools/artgen/PanelLayout.h"

namespace
{
    using namespace PanelLayout;

    // Copies one frame of a vertical strip, stretching it to the target. The index must be below
    // the frame count: in a 128-frame strip 25600 high, frames are 200 high and index 64 starts at
    // 12800.
    void drawFrame (juce::Graphics& g, const juce::Image& strip, int frames, int index, juce::Rectangle<int> target)
    {
        const int frameHeight = strip.getHeight() / frames;
        g.drawImage (strip, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                     0, index * frameHeight, strip.getWidth(), frameHeight);
    }

    int frameIndex (float proportion)
    {
        // Truncates rather than rounds, so 0.5 gives 63 and 127 needs a full 1.0. Proportions
        // outside 0 to 1 end on the first or last frame.
        return juce::jlimit (0, 127, (int) (127.0f * proportion));
    }

    juce::Rectangle<int> ownSize (juce::Rectangle<int> control, const juce::Image& strip, int frames)
    {
        // Keeps the control's top left corner but takes the frame's size, so the strip is drawn
        // one pixel per design unit instead of being stretched.
        return control.withSize (strip.getWidth(), strip.getHeight() / frames);
    }

    // Stand-ins for the header and footer controls the editor draws itself,
    // so the panel can be judged in its setting.
    void drawBandControls (juce::Graphics& g, juce::Rectangle<int> bypassButton)
    {
        g.setFont (ArtFonts::bold (51.0f));

        for (auto [text, label] : { std::pair<const char*, juce::Rectangle<int>> { "MIX", EditorLayout::mixLabel },
                                    { "HPF", EditorLayout::hpfLabel }, { "LPF", EditorLayout::lpfLabel } })
        {
            g.setColour (juce::Colours::white.withAlpha (0.4f));
            g.drawText (text, label, juce::Justification::centred);
            juce::Path arc;
            // Angles run clockwise from the top, so the arc goes from 216 to 504 degrees: a sweep
            // of 288 with a 72-degree gap centred at the bottom.
            arc.addCentredArc ((float) label.getCentreX(), (float) label.getCentreY(), 90.0f, 90.0f, 0.0f, 1.2f * juce::MathConstants<float>::pi,
                               2.8f * juce::MathConstants<float>::pi, true);
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.strokePath (arc, juce::PathStrokeType (24.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        g.setColour (juce::Colour (0xff2a2a2a));
        g.fillRoundedRectangle (EditorLayout::presetSelector.toFloat(), 20.0f);
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.setFont (ArtFonts::regular (56.0f));
        g.drawText ("Default", EditorLayout::presetSelector, juce::Justification::centred);

        for (auto [text, button] : { std::pair<const char*, juce::Rectangle<int>> { "<", EditorLayout::prevPresetButton },
                                     { ">", EditorLayout::nextPresetButton }, { "+", EditorLayout::savePresetButton },
                                     { "-", EditorLayout::deletePresetButton }, { "A", EditorLayout::abButtonA },
                                     { "B", EditorLayout::abButtonB } })
        {
            g.setColour (juce::Colour (0xff2a2a2a));
            g.fillRoundedRectangle (button.toFloat(), 16.0f);
            g.setColour (juce::Colours::white);
            g.setFont (ArtFonts::bold (60.0f));
            g.drawText (text, button, juce::Justification::centred);
        }

        for (auto meter : { EditorLayout::leftMeter, EditorLayout::rightMeter })
        {
            // The bar takes the meter's width less the 200-pixel readout.
            g.setColour (juce::Colour (0xff2a2a2a));
            g.fillRoundedRectangle (meter.withWidth (meter.getWidth() - 200).toFloat(), 3.0f);
            g.setColour (juce::Colours::white.withAlpha (0.4f));
            g.setFont (ArtFonts::regular (50.0f));
            // The text starts 190 pixels from the right edge, 10 past the bar's end. On a meter
            // 1000 wide the bar ends at 800 and the text begins at 810.
            g.drawText ("-60.0", meter.withTrimmedLeft (meter.getWidth() - 190), juce::Justification::centredLeft);
        }

        g.setColour (juce::Colours::white);
        g.setFont (ArtFonts::regular (60.0f));
        g.drawText ("SR: 48k | Models : 96k | Oversampling : ON", statusLine, juce::Justification::centredLeft);
        g.setFont (ArtFonts::bold (44.0f));
        g.drawText ("INFO", infoButton, juce::Justification::centred);
        g.drawText ("BYPASS", bypassButton, juce::Justification::centred);
    }
}

juce::Image CompositeRenderer::render (const std::function<juce::Image (const juce::String&)>& image,
                                       float proportion, bool buttonsOn, int width,
                                       juce::Rectangle<int> region)
{
    // width is the pixel width of the full design, not of the result. A region half as wide as the
    // design gives an image half of width across.
    const float s = (float) width / (float) designWidth;
    const auto area = region.toFloat() * s;
    juce::Image out (juce::Image::RGB, juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()),
                     true, juce::SoftwareImageType());
    juce::Graphics g (out);
    // Scales first, then moves the region's corner to the origin. At scale 0.5 with a region
    // starting at (400, 200), the design point (500, 300) lands at (50, 50).
    g.addTransform (juce::AffineTransform::scale (s).translated (-area.getX(), -area.getY()));
    const int frame = frameIndex (proportion);
    const int footerTop = designHeight - footerHeight;

    g.setColour (ArtPalette::band);
    g.fillRect (0, 0, designWidth, headerHeight);
    g.fillRect (0, footerTop, designWidth, footerHeight);
    g.setColour (ArtPalette::bandEdge);
    g.drawLine (0.0f, (float) headerHeight, (float) designWidth, (float) headerHeight, 2.0f);
    g.drawLine (0.0f, (float) footerTop, (float) designWidth, (float) footerTop, 2.0f);

    // Kept outside the block because its size also decides where the bypass button goes at the
    // end.
    const auto logo = image ("logozelvaron.png");
    {
        // The footer logo at the editor's size and place.
        const auto box = EditorLayout::footerLogo (designWidth, designHeight, 1.0f, logo.getWidth(), logo.getHeight());
        g.drawImage (logo, box.getX(), box.getY(), box.getWidth(), box.getHeight(), 0, 0, logo.getWidth(), logo.getHeight());
    }

    const auto spatialStrip = image ("Spatial_knob.png");
    const auto thrustStrip = image ("ThrustKnob.png");
    // These two go down before the panel image, so they show only where that image lets them
    // through. Drawing them later would put them on top of the panel.
    drawFrame (g, spatialStrip, 128, frame, ownSize (spatial, spatialStrip, 128));
    drawFrame (g, thrustStrip, 128, frame, ownSize (thrust, thrustStrip, 128));

    g.drawImageAt (image ("Background_main.png"), 0, headerHeight);

    // Drive and tone are fitted to their layout rectangles, unlike the knobs that pass through
    // ownSize and keep their strip's size.
    drawFrame (g, image ("Drive_knob.png"), 128, frame, drive);
    drawFrame (g, image ("Tone_knob.png"), 128, frame, tone);

    for (auto [name, control] : { std::pair<const char*, juce::Rectangle<int>> { "Input_knob.png", input }, { "Output_knob.png", output } })
    {
        const auto strip = image (name);
        drawFrame (g, strip, 128, frame, ownSize (control, strip, 128));
    }

    const std::pair<const char*, juce::Rectangle<int>> buttons[] {
        { "ModelA_button.png", modelA }, { "ModelB_button.png", modelB }, { "ModelC_button.png", modelC },
        { "Pultec_button.png", pultec }, { "Presence_button.png", presence }, { "LofiWarm_button.png", lofiWarm }
    };

    for (int i = 0; i < 6; ++i)
    {
        const auto strip = image (buttons[i].first);
        // buttonsOn does not light everything: true lights Model A and Pultec, false lights Model
        // B and LofiWarm. Either way exactly one model is lit. The indices follow the table's
        // order, so reordering it changes the pattern.
        const bool on = buttonsOn ? (i == 0 || i == 3) : (i == 1 || i == 5);
        drawFrame (g, strip, 2, on ? 1 : 0, ownSize (buttons[i].second, strip, 2));
    }

    {
        // Upper frame while Thrust runs before the drive.
        const auto strip = image ("pre_post_button.png");
        // Here frame 0 is the PRE state, so buttonsOn selects 0, the reverse of the mode buttons,
        // where frame 1 is lit.
        drawFrame (g, strip, 2, buttonsOn ? 0 : 1, ownSize (prePost, strip, 2));
    }

    drawFrame (g, image ("Tubes_Inside.png"), 128, frame, tube);

    {
        // The maker's mark at 60% alpha, its proportions kept in the about button's box.
        const auto mark = image ("KM_W_Logo.png");
        // The box is fitted beforehand because drawing straight into the about rectangle would
        // stretch the mark. The opacity is put back afterwards so later drawing does not inherit
        // it.
        const auto box = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                             .appliedTo (juce::Rectangle<float> ((float) mark.getWidth(), (float) mark.getHeight()), about.toFloat());
        g.setOpacity (0.6f);
        g.drawImage (mark, box);
        g.setOpacity (1.0f);
    }

    // Painted last, over the bands, and still under the design transform, so its rectangles stay
    // in design units.
    drawBandControls (g, EditorLayout::bypassButton (logo.getWidth(), logo.getHeight()));
    return out;
}
