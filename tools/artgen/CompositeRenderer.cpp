#include "tools/artgen/CompositeRenderer.h"

#include "tools/artgen/ArtFonts.h"
#include "tools/artgen/ArtPalette.h"
#include "tools/artgen/PanelLayout.h"

namespace
{
    using namespace PanelLayout;

    void drawFrame (juce::Graphics& g, const juce::Image& strip, int frames, int index, juce::Rectangle<int> target)
    {
        const int frameHeight = strip.getHeight() / frames;
        g.drawImage (strip, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                     0, index * frameHeight, strip.getWidth(), frameHeight);
    }

    int frameIndex (float proportion)
    {
        return juce::jlimit (0, 127, (int) (127.0f * proportion));
    }

    juce::Rectangle<int> ownSize (juce::Rectangle<int> control, const juce::Image& strip, int frames)
    {
        return control.withSize (strip.getWidth(), strip.getHeight() / frames);
    }

    // Stand-ins for the header and footer controls the editor draws itself,
    // so the panel can be judged in its setting.
    void drawBandControls (juce::Graphics& g)
    {
        g.setFont (ArtFonts::bold (51.0f));

        for (auto [text, x] : { std::pair<const char*, int> { "MIX", 180 }, { "HPF", 450 }, { "LPF", 720 } })
        {
            g.setColour (juce::Colours::white.withAlpha (0.4f));
            g.drawText (text, juce::Rectangle<int> (x, 120, 480, 60), juce::Justification::centred);
            juce::Path arc;
            arc.addCentredArc ((float) x + 240.0f, 150.0f, 90.0f, 90.0f, 0.0f, 1.2f * juce::MathConstants<float>::pi,
                               2.8f * juce::MathConstants<float>::pi, true);
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.strokePath (arc, juce::PathStrokeType (24.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        g.setColour (juce::Colour (0xff2a2a2a));
        g.fillRoundedRectangle (juce::Rectangle<float> (1090.0f, 70.0f, 815.0f, 160.0f), 20.0f);
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.setFont (ArtFonts::regular (56.0f));
        g.drawText ("Default", juce::Rectangle<int> (1090, 70, 815, 160), juce::Justification::centred);

        int i = 0;

        for (auto text : { "<", ">", "+", "-", "A", "B" })
        {
            const int x = i < 4 ? 1915 + 130 * i : 2585 + 130 * (i - 4);
            g.setColour (juce::Colour (0xff2a2a2a));
            g.fillRoundedRectangle (juce::Rectangle<float> ((float) x, 70.0f, 120.0f, 160.0f), 16.0f);
            g.setColour (juce::Colours::white);
            g.setFont (ArtFonts::bold (60.0f));
            g.drawText (text, juce::Rectangle<int> (x, 70, 120, 160), juce::Justification::centred);
            ++i;
        }

        g.setColour (juce::Colour (0xff2a2a2a));
        g.fillRoundedRectangle (juce::Rectangle<float> (3125.0f, 105.0f, 262.0f, 40.0f), 3.0f);
        g.fillRoundedRectangle (juce::Rectangle<float> (3125.0f, 155.0f, 262.0f, 40.0f), 3.0f);
        g.setColour (juce::Colours::white.withAlpha (0.4f));
        g.setFont (ArtFonts::regular (50.0f));
        g.drawText ("-60.0", juce::Rectangle<int> (3397, 105, 190, 40), juce::Justification::centredLeft);
        g.drawText ("-60.0", juce::Rectangle<int> (3397, 155, 190, 40), juce::Justification::centredLeft);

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
    const float s = (float) width / (float) designWidth;
    const auto area = region.toFloat() * s;
    juce::Image out (juce::Image::RGB, juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()),
                     true, juce::SoftwareImageType());
    juce::Graphics g (out);
    g.addTransform (juce::AffineTransform::scale (s).translated (-area.getX(), -area.getY()));
    const int frame = frameIndex (proportion);
    const int footerTop = designHeight - footerHeight;

    g.setColour (ArtPalette::band);
    g.fillRect (0, 0, designWidth, headerHeight);
    g.fillRect (0, footerTop, designWidth, footerHeight);
    g.setColour (ArtPalette::bandEdge);
    g.drawLine (0.0f, (float) headerHeight, (float) designWidth, (float) headerHeight, 2.0f);
    g.drawLine (0.0f, (float) footerTop, (float) designWidth, (float) footerTop, 2.0f);

    const auto logo = image ("logozelvaron.png");
    {
        // The footer logo at the editor's size and place.
        const int m = 20;
        const int h = (int) ((float) (footerHeight - 2 * m) * 0.5f);
        const int w = (int) ((float) h * (float) logo.getWidth() / (float) logo.getHeight());
        g.drawImage (logo, designWidth - (200 + m) - w, footerTop + m + 60, w, h, 0, 0, logo.getWidth(), logo.getHeight());
    }

    const auto spatialStrip = image ("Spatial_knob.png");
    const auto thrustStrip = image ("ThrustKnob.png");
    drawFrame (g, spatialStrip, 128, frame, ownSize (spatial, spatialStrip, 128));
    drawFrame (g, thrustStrip, 128, frame, ownSize (thrust, thrustStrip, 128));

    g.drawImageAt (image ("Background_main.png"), 0, headerHeight);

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
        const bool on = buttonsOn ? (i == 0 || i == 3) : (i == 1 || i == 5);
        drawFrame (g, strip, 2, on ? 1 : 0, ownSize (buttons[i].second, strip, 2));
    }

    {
        // Upper frame while Thrust runs before the drive.
        const auto strip = image ("pre_post_button.png");
        drawFrame (g, strip, 2, buttonsOn ? 0 : 1, ownSize (prePost, strip, 2));
    }

    drawFrame (g, image ("Tubes_Inside.png"), 128, frame, tube);

    {
        // The maker's mark at 60% alpha, its proportions kept in the about button's box.
        const auto mark = image ("KM_W_Logo.png");
        const auto box = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                             .appliedTo (juce::Rectangle<float> ((float) mark.getWidth(), (float) mark.getHeight()), about.toFloat());
        g.setOpacity (0.6f);
        g.drawImage (mark, box);
        g.setOpacity (1.0f);
    }

    drawBandControls (g);
    return out;
}
