/*
 * Checks the resources compiled into BinaryData against the files on disk, first through the
 * lookup by name and later through the arrays themselves. The hand-written tables are compared
 * index by index with BinaryData's own lists, so their order matters as much as their contents.
 * File bytes come in through sourceFileOf, while the picture tests go through decode and look at
 * sizes and alpha values. The last test also walks this process's memory map to see that the
 * embedded bytes cannot be written.
 */
#include "BinaryData.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// One row pairs a resource name with its file; the name is the file name with the dot turned into
// an underscore, so "A_96.json" becomes "A_96_json".
struct Entry
{
    const char* name;
    const char* fileName;
};

// The embedded table, in its fixed order.
const Entry expectedTable[] = {
    { "Heart_icon_svg", "Heart_icon.svg" },
    { "KM_W_Logo_png", "KM_W_Logo.png" },
    { "Save_60x60_png", "Save_60x60.png" },
    { "Delete_60x60_png", "Delete_60x60.png" },
    { "LeftPreset_60x60_png", "LeftPreset_60x60.png" },
    { "RightPreset_60x60_png", "RightPreset_60x60.png" },
    { "Background_main_png", "Background_main.png" },
    { "Drive_knob_png", "Drive_knob.png" },
    { "Input_knob_png", "Input_knob.png" },
    { "LofiWarm_button_png", "LofiWarm_button.png" },
    { "logozelvaron_png", "logozelvaron.png" },
    { "ModelA_button_png", "ModelA_button.png" },
    { "ModelB_button_png", "ModelB_button.png" },
    { "ModelC_button_png", "ModelC_button.png" },
    { "Output_knob_png", "Output_knob.png" },
    { "overlay_png", "overlay.png" },
    { "pre_post_button_png", "pre_post_button.png" },
    { "Presence_button_png", "Presence_button.png" },
    { "Pultec_button_png", "Pultec_button.png" },
    { "Spatial_knob_png", "Spatial_knob.png" },
    { "ThrustKnob_png", "ThrustKnob.png" },
    { "Tone_knob_png", "Tone_knob.png" },
    { "Tubes_Inside_png", "Tubes_Inside.png" },
    { "A_96_json", "A_96.json" },
    { "B_96_json", "B_96.json" },
    { "C_96_json", "C_96.json" },
};

// Frames lie one below the other, so a frame is as wide as the picture and its height is the total
// divided by the count, as in 38912 / 128 = 304 for Drive_knob_png. The SVG and the JSON files
// have no row here.
struct Picture
{
    const char* name;
    int width, height;
    int frames;
    int frameWidth, frameHeight;
};

// Every picture with the strip layout the editor's controls cut it into.
const Picture expectedPictures[] = {
    { "KM_W_Logo_png", 92, 86, 1, 92, 86 },
    { "Save_60x60_png", 60, 120, 2, 60, 60 },
    { "Delete_60x60_png", 60, 120, 2, 60, 60 },
    { "LeftPreset_60x60_png", 60, 120, 2, 60, 60 },
    { "RightPreset_60x60_png", 60, 120, 2, 60, 60 },
    { "Background_main_png", 3818, 1310, 1, 3818, 1310 },
    { "Drive_knob_png", 312, 38912, 128, 312, 304 },
    { "Input_knob_png", 371, 48512, 128, 371, 379 },
    { "LofiWarm_button_png", 109, 219, 2, 109, 109 },
    { "logozelvaron_png", 701, 166, 1, 701, 166 },
    { "ModelA_button_png", 110, 246, 2, 110, 123 },
    { "ModelB_button_png", 106, 222, 2, 106, 111 },
    { "ModelC_button_png", 114, 218, 2, 114, 109 },
    { "Output_knob_png", 342, 45824, 128, 342, 358 },
    { "overlay_png", 3818, 1310, 1, 3818, 1310 },
    { "pre_post_button_png", 248, 318, 2, 248, 159 },
    { "Presence_button_png", 105, 204, 2, 105, 102 },
    { "Pultec_button_png", 111, 230, 2, 111, 115 },
    { "Spatial_knob_png", 641, 21504, 128, 641, 168 },
    { "ThrustKnob_png", 644, 21760, 128, 644, 170 },
    { "Tone_knob_png", 317, 40192, 128, 317, 314 },
    { "Tubes_Inside_png", 427, 55680, 128, 427, 435 },
};

// The model files sit in the source tree, the pictures in the build tree.
juce::File sourceFileOf (const juce::String& fileName)
{
    if (fileName.endsWith (".json"))
        return juce::File (ZELVARON_RESOURCE_DIR).getChildFile (fileName);

    return juce::File (ZELVARON_ART_DIR).getChildFile (fileName);
}

// Decodes a resource straight from memory. A name that is not found gives a null image, as do
// bytes JUCE cannot read, so callers check the result before they open its pixels.
juce::Image decode (const char* name)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (name, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}
} // namespace

TEST (ResourceTableTest, HoldsEveryFileInOrderWithItsExactBytes)
{
    // The loop below indexes expectedTable by BinaryData's count, so a mismatch has to end the
    // test here; a longer list would read past the table's end.
    ASSERT_EQ (BinaryData::namedResourceListSize, static_cast<int> (std::size (expectedTable)));

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto& expected = expectedTable[i];
        SCOPED_TRACE (expected.name);
        EXPECT_STREQ (BinaryData::namedResourceList[i], expected.name);
        EXPECT_STREQ (BinaryData::originalFilenames[i], expected.fileName);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (expected.name), expected.fileName);

        juce::MemoryBlock file;
        ASSERT_TRUE (sourceFileOf (expected.fileName).loadFileAsData (file));
        // An empty file would let the byte comparison below pass without comparing anything.
        ASSERT_GT (file.getSize(), 0u);

        // Cast to size_t, -1 becomes the largest value, so a lookup that left size alone would
        // fail the comparison with the file's size.
        int size = -1;
        const char* data = BinaryData::getNamedResource (expected.name, size);
        ASSERT_NE (data, nullptr);
        // The sizes must agree before memcmp, which reads file.getSize() bytes from both sides.
        ASSERT_EQ (static_cast<size_t> (size), file.getSize());
        EXPECT_EQ (std::memcmp (data, file.getData(), file.getSize()), 0);
        // One uncounted zero after the bytes, so text reads as a C string.
        EXPECT_EQ (data[size], 0);
    }
}

TEST (ResourceTableTest, ModelFileReadsAsZeroTerminatedText)
{
    juce::MemoryBlock file;
    ASSERT_TRUE (sourceFileOf ("A_96.json").loadFileAsData (file));

    int size = 0;
    const char* data = BinaryData::getNamedResource ("A_96_json", size);
    ASSERT_NE (data, nullptr);
    // Compares addresses, not text: the lookup hands out the embedded array itself and not a copy.
    EXPECT_EQ (data, BinaryData::A_96_json);
    EXPECT_EQ (size, BinaryData::A_96_jsonSize);
    // strlen stops at the first zero, so equality shows both that the text holds no zero of its
    // own and that one follows its last byte.
    EXPECT_EQ (std::strlen (data), file.getSize());
    EXPECT_EQ (juce::String::fromUTF8 (data), file.toString());
}

TEST (ResourceTableTest, UnknownNamesGiveNothing)
{
    // File names, wrong case, near misses and empty names are not resource names.
    for (const char* name : { "A_96.json", "background_main_png", "Background_main", "ThrustKnob_PNG", "", "no_such_png" })
    {
        SCOPED_TRACE (name);
        // Starts at a nonzero value, so the 0 expected below must have been written by the call.
        int size = 1234;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr);
    }

    int size = 1234;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

// The lookup accepts a different string when its hash is equal, because it does not compare the
// names. The test pins this down together with the arithmetic, h = 31 * h + b over signed bytes;
// changing either makes at least one of the two colliding names below miss.
TEST (ResourceTableTest, LooksUpByHashAlone)
{
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("ThrustKnob_png"), "ThrustKnob.png");

    // Raising one byte by 1 and lowering the next by 31 keeps 31 * h + b, so
    // "A_96_jspO" has the hash of "A_96_json" and finds its entry.
    int size = 0;
    // For the last two bytes, 31 * 111 + 110 and 31 * 112 + 79 both give 3551, and the bytes
    // before them are the same.
    EXPECT_EQ (BinaryData::getNamedResource ("A_96_jspO", size), BinaryData::A_96_json);
    EXPECT_EQ (size, BinaryData::A_96_jsonSize);

    // Bytes from 0x80 count as negative: 31 * 's' + (0xf2 - 256) equals
    // 31 * 'o' + 'n', so this name finds the same entry only with signed bytes.
    size = 0;
    // 0xf2 read as signed is -14, and 31 * 115 - 14 is 3551 again; read as unsigned it would be
    // 242 and give 3807.
    EXPECT_EQ (BinaryData::getNamedResource ("A_96_jss\xf2", size), BinaryData::A_96_json);
    EXPECT_EQ (size, BinaryData::A_96_jsonSize);
}

TEST (ResourceTableTest, PicturesDecodeToTheirStripLayouts)
{
    for (const auto& expected : expectedPictures)
    {
        SCOPED_TRACE (expected.name);
        const auto image = decode (expected.name);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), expected.width);
        EXPECT_EQ (image.getHeight(), expected.height);
        EXPECT_EQ (image.getWidth(), expected.frameWidth);
        // The division drops a remainder: LofiWarm_button_png is 219 rows high, which gives 109
        // per frame and leaves the last row outside both frames.
        EXPECT_EQ (image.getHeight() / expected.frames, expected.frameHeight);
    }
}

TEST (ResourceTableTest, ControlFramesFadeOutBeforeTheirEdges)
{
    // A knob, button or tube frame drawn over the panel must not end in a hard
    // line: its outermost rows and columns are fully transparent.
    for (const auto& expected : expectedPictures)
    {
        const juce::String name (expected.name);

        // Skips single pictures, the 60x60 pairs, and the Spatial and Thrust strips, whose edges
        // lie hidden under the background as the next test checks.
        if (expected.frames == 1 || name.startsWith ("Spatial") || name.startsWith ("Thrust") || name.contains ("60x60"))
            continue;

        SCOPED_TRACE (expected.name);
        const auto image = decode (expected.name);
        ASSERT_TRUE (image.isValid());
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // Counts pixels with an alpha above 0, so faintly visible ones count as well as opaque
        // ones.
        int opaqueEdgePixels = 0;

        for (int frame = 0; frame < expected.frames; ++frame)
        {
            // Frames start at multiples of the frame height: in Drive_knob_png, frame 2 covers
            // rows 608 to 911.
            const juce::Rectangle<int> r (0, frame * expected.frameHeight, expected.frameWidth, expected.frameHeight);

            // getRight and getBottom are exclusive, hence the - 1 for the last row and column.
            // Corner pixels are counted by both loops, which does not matter for a total that has
            // to be 0.
            for (int x = r.getX(); x < r.getRight(); ++x)
                opaqueEdgePixels += (pixels.getPixelColour (x, r.getY()).getAlpha() != 0)
                                  + (pixels.getPixelColour (x, r.getBottom() - 1).getAlpha() != 0);

            for (int y = r.getY(); y < r.getBottom(); ++y)
                opaqueEdgePixels += (pixels.getPixelColour (r.getX(), y).getAlpha() != 0)
                                  + (pixels.getPixelColour (r.getRight() - 1, y).getAlpha() != 0);
        }

        EXPECT_EQ (opaqueEdgePixels, 0);
    }
}

// Expects alpha 255 outside the two strip rectangles, 0 in their middle, and 255 at a few points
// on or near their borders. The zone between is not checked, so a soft edge may lie there.
TEST (ResourceTableTest, BackgroundIsOpenOnlyOverTheStripsDrawnBeneathIt)
{
    const auto background = decode ("Background_main_png");
    // This also stops the test when decoding failed, since a null image has height 0.
    ASSERT_EQ (background.getHeight(), 1310);
    const juce::Image::BitmapData pixels (background, juce::Image::BitmapData::readOnly);
    auto alphaAt = [&] (int x, int y) { return pixels.getPixelColour (x, y).getAlpha(); };

    // The Spatial and Thrust rectangles in panel pixels (the panel starts 300
    // pixels down the window).
    const juce::Rectangle<int> strips[] { { 143, 274, 641, 168 }, { 3057, 280, 644, 170 } };

    // Opaque everywhere outside those rectangles, so nothing drawn under the
    // panel leaks out, and open across the middle of each.
    int leaks = 0;

    // Looks at 3818 * 1310 pixels, about five million, so leaks are counted and reported as one
    // number. The first strip takes columns 143 to 783 and rows 274 to 441.
    for (int y = 0; y < background.getHeight(); ++y)
        for (int x = 0; x < background.getWidth(); ++x)
            if (! strips[0].contains (x, y) && ! strips[1].contains (x, y) && alphaAt (x, y) != 255)
                ++leaks;

    EXPECT_EQ (leaks, 0);

    for (const auto& strip : strips)
    {
        SCOPED_TRACE (strip.toString());
        // reduced takes its margins off both sides: 641 x 168 at (143, 274) becomes 561 x 108 at
        // (183, 304).
        const auto window = strip.reduced (40, 30);
        int covered = 0;

        for (int y = window.getY(); y < window.getBottom(); ++y)
            for (int x = window.getX(); x < window.getRight(); ++x)
                if (alphaAt (x, y) != 0)
                    ++covered;

        EXPECT_EQ (covered, 0);

        // The strip's own edges stay hidden under the panel.
        for (auto p : { strip.getTopLeft(), strip.getBottomRight() - juce::Point<int> (1, 1),
                        juce::Point<int> (strip.getCentreX(), strip.getY() + 2), juce::Point<int> (strip.getX() + 2, strip.getCentreY()) })
            EXPECT_EQ (alphaAt (p.x, p.y), 255) << p.toString();
    }
}

namespace
{
// A resource by its own symbols, without the lookup. The size leaves out the closing zero, so
// data[size] can still be read.
struct Array
{
    const char* data;
    int size;
    const char* fileName;
};

// Each resource as the plug-in reaches it: its own array and size constant.
const Array embeddedArrays[] = {
    { BinaryData::Heart_icon_svg, BinaryData::Heart_icon_svgSize, "Heart_icon.svg" },
    { BinaryData::KM_W_Logo_png, BinaryData::KM_W_Logo_pngSize, "KM_W_Logo.png" },
    { BinaryData::Save_60x60_png, BinaryData::Save_60x60_pngSize, "Save_60x60.png" },
    { BinaryData::Delete_60x60_png, BinaryData::Delete_60x60_pngSize, "Delete_60x60.png" },
    { BinaryData::LeftPreset_60x60_png, BinaryData::LeftPreset_60x60_pngSize, "LeftPreset_60x60.png" },
    { BinaryData::RightPreset_60x60_png, BinaryData::RightPreset_60x60_pngSize, "RightPreset_60x60.png" },
    { BinaryData::Background_main_png, BinaryData::Background_main_pngSize, "Background_main.png" },
    { BinaryData::Drive_knob_png, BinaryData::Drive_knob_pngSize, "Drive_knob.png" },
    { BinaryData::Input_knob_png, BinaryData::Input_knob_pngSize, "Input_knob.png" },
    { BinaryData::LofiWarm_button_png, BinaryData::LofiWarm_button_pngSize, "LofiWarm_button.png" },
    { BinaryData::logozelvaron_png, BinaryData::logozelvaron_pngSize, "logozelvaron.png" },
    { BinaryData::ModelA_button_png, BinaryData::ModelA_button_pngSize, "ModelA_button.png" },
    { BinaryData::ModelB_button_png, BinaryData::ModelB_button_pngSize, "ModelB_button.png" },
    { BinaryData::ModelC_button_png, BinaryData::ModelC_button_pngSize, "ModelC_button.png" },
    { BinaryData::Output_knob_png, BinaryData::Output_knob_pngSize, "Output_knob.png" },
    { BinaryData::overlay_png, BinaryData::overlay_pngSize, "overlay.png" },
    { BinaryData::pre_post_button_png, BinaryData::pre_post_button_pngSize, "pre_post_button.png" },
    { BinaryData::Presence_button_png, BinaryData::Presence_button_pngSize, "Presence_button.png" },
    { BinaryData::Pultec_button_png, BinaryData::Pultec_button_pngSize, "Pultec_button.png" },
    { BinaryData::Spatial_knob_png, BinaryData::Spatial_knob_pngSize, "Spatial_knob.png" },
    { BinaryData::ThrustKnob_png, BinaryData::ThrustKnob_pngSize, "ThrustKnob.png" },
    { BinaryData::Tone_knob_png, BinaryData::Tone_knob_pngSize, "Tone_knob.png" },
    { BinaryData::Tubes_Inside_png, BinaryData::Tubes_Inside_pngSize, "Tubes_Inside.png" },
    { BinaryData::A_96_json, BinaryData::A_96_jsonSize, "A_96.json" },
    { BinaryData::B_96_json, BinaryData::B_96_jsonSize, "B_96.json" },
    { BinaryData::C_96_json, BinaryData::C_96_jsonSize, "C_96.json" },
};

// Whether [begin, end) lies inside mappings of this process that cannot be written.
bool isReadOnlyMemory (const char* begin, const char* end)
{
    const auto first = reinterpret_cast<juce::uint64> (begin);
    const auto last = reinterpret_cast<juce::uint64> (end);
    // The address up to which the range is known to be read-only; the scan is done once it reaches
    // last.
    auto covered = first;
    juce::StringArray mappings;
    // Linux lists a process's own mappings here. Without a readable file there are no lines and
    // the result is false.
    mappings.addLines (juce::File ("/proc/self/maps").loadFileAsString());

    // The lines are sorted by address: "start-end perms offset device inode path".
    for (const auto& line : mappings)
    {
        const auto range = line.upToFirstOccurrenceOf (" ", false, false);
        const auto start = (juce::uint64) range.upToFirstOccurrenceOf ("-", false, false).getHexValue64();
        const auto stop = (juce::uint64) range.fromFirstOccurrenceOf ("-", false, false).getHexValue64();

        // Sorted lines allow a single pass: the range may run on from one mapping into the next,
        // but a gap leaves covered outside what follows. For [0x1ff0, 0x2010) over mappings
        // 1000-2000 and 2000-3000, covered goes from 0x1ff0 to 0x2000 to 0x3000, which is past the
        // end.
        if (start <= covered && covered < stop)
        {
            // The permissions look like "r--p" or "rw-p", so index 1 is the write flag. One
            // writable mapping is enough to fail the range.
            if (line.fromFirstOccurrenceOf (" ", false, false)[1] == 'w')
                return false;

            covered = stop;

            if (covered >= last)
                return true;
        }
    }

    // Reached when part of the range lies in no listed mapping.
    return false;
}
} // namespace

TEST (ResourceTableTest, EveryArrayHoldsItsFileInReadOnlyMemory)
{
    ASSERT_EQ (static_cast<int> (std::size (embeddedArrays)), BinaryData::namedResourceListSize);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto& resource = embeddedArrays[i];
        SCOPED_TRACE (resource.fileName);
        EXPECT_STREQ (BinaryData::originalFilenames[i], resource.fileName);

        juce::MemoryBlock file;
        ASSERT_TRUE (sourceFileOf (resource.fileName).loadFileAsData (file));
        // A wrong size has to stop the test before memcmp and the index of the closing zero rely
        // on it.
        ASSERT_EQ (static_cast<size_t> (resource.size), file.getSize());
        EXPECT_EQ (std::memcmp (resource.data, file.getData(), file.getSize()), 0);
        EXPECT_EQ (resource.data[resource.size], 0);

        // The bytes and their closing zero cannot be written over.
        EXPECT_TRUE (isReadOnlyMemory (resource.data, resource.data + resource.size + 1));
    }
}
