// Draws every control of the editor, from the embedded pictures, at a few values
// onto one sheet for a person to look at. Set ZELVARON_CONTROL_SHEET_DIR to a
// folder to receive controls.png (design pixels) and controls-half.png.

#include "editor/ABButtonLookAndFeel.h"
#include "editor/AutoGainButtonLookAndFeel.h"
#include "editor/CustomRotaryKnob.h"
#include "editor/FilmstripButton.h"
#include "editor/FilmstripSlider.h"
#include "editor/FilmstripSlider2.h"
#include "editor/HorizontalLEDMeter.h"
#include "editor/LargeButtonLookAndFeel.h"
#include "editor/PrePostButton.h"
#include "editor/PresetNavButtonLookAndFeel.h"
#include "editor/TubeGlowAnimation.h"
#include "editor/ValuePopup.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    constexpr int sheetWidth = 3818;
    constexpr int gap = 30;
    // Height of the band kept under each row for captions; add and render must both reckon with
    // it, or captions run into the next row.
    constexpr int labelHeight = 44;
    constexpr int minimumSlotWidth = 230;

    /** Places pictures left to right in rows, each with a caption underneath. */
    class Sheet
    {
    public:
        // Only records where the picture goes; nothing is drawn until render. The position is
        // fixed at once, so pictures appear in the order they are added.
        void add (const juce::Image& picture, const juce::String& caption)
        {
            // A narrow picture still takes the minimum width, which leaves room for its caption.
            const auto slotWidth = juce::jmax (picture.getWidth(), minimumSlotWidth);

            // Slots of the minimum width start 260 apart: the fourteenth ends at 3640 and fits,
            // the fifteenth would end at 3900 and wraps. The test on x keeps a picture wider than
            // the sheet from leaving an empty row before it.
            if (x + slotWidth > sheetWidth && x > gap)
            {
                x = gap;
                // Uses the tallest picture of the row just finished, so it must run before
                // rowHeight is reset. A first row 160 high puts the next at 30 + 160 + 44 + 30 =
                // 264.
                y += rowHeight + labelHeight + gap;
                rowHeight = 0;
            }

            items.push_back ({ picture, caption, x, y });
            x += slotWidth + gap;
            rowHeight = juce::jmax (rowHeight, picture.getHeight());
        }

        juce::Image render() const
        {
            // The last row is not yet part of y, so its height is added here. Without items this
            // gives 30 + 0 + 44 + 30 = 104, still a valid image size.
            const auto height = y + rowHeight + labelHeight + gap;
            juce::Image sheet (juce::Image::RGB, sheetWidth, height, true);
            juce::Graphics g (sheet);
            g.fillAll (juce::Colour (0xff141414));

            for (const auto& item : items)
            {
                // Pictures take the context's opacity, which the caption colour below changes.
                g.setOpacity (1.0f);
                g.drawImageAt (item.picture, item.x, item.y);
                g.setColour (juce::Colours::white.withAlpha (0.7f));
                g.setFont (juce::Font (30.0f));
                // The text starts 4 pixels under the picture and is 36 high, so it ends 4 pixels
                // short of the 44-pixel band.
                g.drawText (item.caption, item.x, item.y + item.picture.getHeight() + 4,
                            juce::jmax (item.picture.getWidth(), minimumSlotWidth), labelHeight - 8,
                            juce::Justification::topLeft, true);
            }

            return sheet;
        }

        bool empty() const { return items.empty(); }

    private:
        // An image is a shared handle to its pixels, so a picture must not be drawn on again once
        // it has been added.
        struct Item { juce::Image picture; juce::String caption; int x, y; };
        std::vector<Item> items;
        int x = gap, y = gap, rowHeight = 0;
    };

    juce::Image embedded (const char* data, int size)
    {
        // The cache may hand the same image to several callers, so treat the result as read-only.
        return juce::ImageCache::getFromMemory (data, size);
    }

    juce::Image snapshot (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true);
    }

    // Adds three pictures of one knob: at its minimum, middle and maximum. Knob must take a strip
    // in its constructor and offer its frame size and drawCurrentFrame.
    template <typename Knob>
    void addKnob (Sheet& sheet, const char* name, const juce::Image& strip, int scale, double minimum, double maximum)
    {
        Knob knob (strip, 128);
        knob.setRange (minimum, maximum, 0.0);
        // The size is a whole multiple of the strip's frame, so that enlarged frames keep their
        // proportions.
        knob.setSize (knob.getFrameWidth() * scale, knob.getFrameHeight() * scale);

        for (auto p : { 0.0, 0.5, 1.0 })
        {
            // For a range of -10 to 10 the three positions give -10, 0 and 10, which the captions
            // show with one decimal.
            const auto value = minimum + p * (maximum - minimum);
            knob.setValue (value, juce::dontSendNotification);

            // Spatial and Thrust are drawn by the editor itself, through drawCurrentFrame.
            juce::Image picture (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
            {
                // The inner scope ends the graphics context before the picture is handed to the
                // sheet, so drawing is finished by then.
                juce::Graphics g (picture);
                knob.drawCurrentFrame (g);
            }
            sheet.add (picture, juce::String (name) + " " + juce::String (value, 1));
        }
    }

    template <typename Button>
    void addButton (Sheet& sheet, const char* name, const juce::Image& strip)
    {
        // No size is set here, so the snapshot has the bounds the button gives itself; a type that
        // sets none would yield no usable picture.
        Button button (strip);

        for (auto on : { false, true })
        {
            button.setToggleState (on, juce::dontSendNotification);
            sheet.add (snapshot (button), juce::String (name) + (on ? " on" : " off"));
        }
    }

    void addTextButton (Sheet& sheet, juce::LookAndFeel& look, const char* text, int w, int h, bool toggled = false)
    {
        juce::TextButton button (text);
        button.setLookAndFeel (&look);
        // "toggled" changes only the brightness of the text, full or half; the button's toggle
        // state stays off, which is why the off colour is the one varied.
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha (toggled ? 1.0f : 0.5f));
        button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        button.setSize (w, h);
        sheet.add (snapshot (button), text);
        // The look belongs to the caller, so the button lets go of it before being destroyed.
        button.setLookAndFeel (nullptr);
    }
}

TEST (ControlSheet, DrawsEveryControlAtAFewValues)
{
    using namespace BinaryData;
    Sheet sheet;

    addKnob<FilmstripSlider2> (sheet, "drive", embedded (Drive_knob_png, Drive_knob_pngSize), 2, 0.0, 10.0);
    addKnob<FilmstripSlider2> (sheet, "tone", embedded (Tone_knob_png, Tone_knob_pngSize), 2, 0.0, 10.0);
    addKnob<FilmstripSlider> (sheet, "input", embedded (Input_knob_png, Input_knob_pngSize), 1, -10.0, 10.0);
    addKnob<FilmstripSlider> (sheet, "output", embedded (Output_knob_png, Output_knob_pngSize), 1, -10.0, 10.0);
    addKnob<FilmstripSlider> (sheet, "spatial", embedded (Spatial_knob_png, Spatial_knob_pngSize), 1, 0.0, 10.0);
    addKnob<FilmstripSlider> (sheet, "thrust", embedded (ThrustKnob_png, ThrustKnob_pngSize), 1, 0.0, 10.0);

    {
        TubeGlowAnimation tube (embedded (Tubes_Inside_png, Tubes_Inside_pngSize));
        tube.setSize (tube.getFrameWidth() * 2, tube.getFrameHeight() * 2);

        for (auto level : { 0.0f, 0.5f, 1.0f })
        {
            // The level is set directly and the snapshot paints at once, so no animation has to
            // run to reach it.
            tube.glowLevel = level;
            sheet.add (snapshot (tube), "tube glow " + juce::String (level, 1));
        }
    }

    addButton<FilmstripButton> (sheet, "model A", embedded (ModelA_button_png, ModelA_button_pngSize));
    addButton<FilmstripButton> (sheet, "model B", embedded (ModelB_button_png, ModelB_button_pngSize));
    addButton<FilmstripButton> (sheet, "model C", embedded (ModelC_button_png, ModelC_button_pngSize));
    addButton<FilmstripButton> (sheet, "Pultec", embedded (Pultec_button_png, Pultec_button_pngSize));
    addButton<FilmstripButton> (sheet, "Presence", embedded (Presence_button_png, Presence_button_pngSize));
    addButton<FilmstripButton> (sheet, "Lofi Warm", embedded (LofiWarm_button_png, LofiWarm_button_pngSize));
    addButton<PrePostButton> (sheet, "pre/post", embedded (pre_post_button_png, pre_post_button_pngSize));

    // One knob type serves both captions: arcMode 0 is labelled MIX and 1 is labelled LPF. Each
    // mode is drawn at the low end, at 30 and at the high end.
    for (auto arcMode : { 0, 1 })
    {
        CustomRotaryKnob knob;
        knob.arcMode = arcMode;
        knob.setRange (0.0, 100.0, 0.1);
        knob.setSize (408, 204);

        for (auto value : { 0.0, 30.0, 100.0 })
        {
            knob.setValue (value, juce::dontSendNotification);
            sheet.add (snapshot (knob), juce::String (arcMode == 0 ? "MIX " : "LPF ") + juce::String (value, 0));
        }
    }

    {
        HorizontalLEDMeter meter;
        meter.setSize (462, 40);

        for (auto level : { 0.0f, 0.1f, 0.5f, 1.0f })
        {
            meter.setLevel (level);
            sheet.add (snapshot (meter), "meter " + juce::String (level, 1));
        }
    }

    // These looks are declared before the calls that borrow them and live to the end of the test.
    LargeButtonLookAndFeel large;
    PresetNavButtonLookAndFeel presetNav;
    ABButtonLookAndFeel ab;
    addTextButton (sheet, large, "INFO", 200, 80);
    addTextButton (sheet, large, "BYPASS", 200, 80, true);

    for (auto* text : { "<", ">", "+", "-" })
        addTextButton (sheet, presetNav, text, 120, 160, true);

    addTextButton (sheet, ab, "A", 120, 160, true);
    addTextButton (sheet, ab, "B", 120, 160);

    {
        juce::ToggleButton autoGain ("AG");
        autoGain.setLookAndFeel (&AutoGainButtonLookAndFeel::getSharedInstance());
        autoGain.setSize (137, 115);

        for (auto on : { false, true })
        {
            autoGain.setToggleState (on, juce::dontSendNotification);
            sheet.add (snapshot (autoGain), on ? "AG on" : "AG off");
        }

        // The look is a shared instance that outlives this button, so the button detaches before
        // it goes out of scope.
        autoGain.setLookAndFeel (nullptr);
    }

    {
        juce::Slider knob;
        knob.setRange (0.0, 10.0, 0.01);
        knob.setValue (4.25, juce::dontSendNotification);

        // A bubble is placed within its parent, so it needs a holder, and the snapshot is taken of
        // the holder rather than of the bubble.
        juce::Component holder;
        holder.setSize (200, 200);
        ValuePopup bubble (knob);
        holder.addChildComponent (bubble);
        bubble.setAllowedPlacement (juce::BubbleComponent::above | juce::BubbleComponent::below);
        // The target spans y 150 to 190 in a holder 200 high, leaving 150 pixels above and 10
        // below, so the bubble goes above. The last two arguments are the distance from the target
        // and the arrow's length.
        bubble.setPosition (juce::Rectangle<int> (70, 150, 60, 40), 15, 10);
        bubble.setVisible (true);
        sheet.add (holder.createComponentSnapshot (holder.getLocalBounds(), true), "value bubble");
    }

    // Rendered whether or not a folder is set, so an ordinary test run also exercises the drawing
    // code.
    const auto picture = sheet.render();
    ASSERT_FALSE (sheet.empty());

    if (const auto* folder = std::getenv ("ZELVARON_CONTROL_SHEET_DIR"))
    {
        const juce::File dir (folder);
        ASSERT_TRUE (dir.createDirectory().wasOk());

        auto write = [&dir] (const juce::Image& image, const char* name)
        {
            auto file = dir.getChildFile (name);
            // FileOutputStream appends to an existing file, so an old picture has to go first or
            // the new one would be written after it.
            file.deleteFile();
            juce::FileOutputStream out (file);
            // A failed assertion leaves only this lambda, so the second picture is still attempted
            // when the first cannot be written.
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        };

        write (picture, "controls.png");
        // Whole-number halves: the width becomes 1909, and an odd height loses its half pixel.
        write (picture.rescaled (picture.getWidth() / 2, picture.getHeight() / 2), "controls-half.png");
    }
}
