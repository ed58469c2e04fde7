// The editor's pictures when no thread can be started to decode them on: the framework's
// ordinary reader decodes them instead, and opening the editor neither throws nor ends
// the process.

#include "editor/EditorImageCache.h"
#include "editor/ZelvaronAudioProcessorEditor.h"
#include "processor/ZelvaronAudioProcessor.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <iterator>
#include <thread>
#include <vector>

namespace
{
// Two invalid images count as equal here, so a caller that needs real pictures must check validity
// itself, as the test does with its expected image.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.isValid() != b.isValid())
        return false;

    if (! a.isValid())
        return true;

    if (a.getFormat() != b.getFormat() || a.getBounds() != b.getBounds())
        return false;

    // Reached only when format and bounds agree, so the row length worked out from the first image
    // holds for the second too.
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    // Only the bytes that hold pixels are compared, row by row: a line may be padded at its end,
    // and the padding may differ between equal pictures.
    const auto rowBytes = (size_t) (pa.width * pa.pixelStride);

    for (int y = 0; y < pa.height; ++y)
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), rowBytes) != 0)
            return false;

    return true;
}

/** While it lives, this user may start no new thread or process (the kernel's limit on
    them, which does not bind root). */
class NoNewThreads
{
public:
    NoNewThreads()
    {
        getrlimit (RLIMIT_NPROC, &saved);
        // Only the soft limit drops to 0. The hard limit stays as it was, which lets an
        // unprivileged process raise the soft one again in the destructor.
        rlimit none = saved;
        none.rlim_cur = 0;
        active = setrlimit (RLIMIT_NPROC, &none) == 0;
    }

    ~NoNewThreads()
    {
        if (active)
            setrlimit (RLIMIT_NPROC, &saved);
    }

    /** Whether a thread really cannot be started now. */
    bool holds() const
    {
        if (! active)
            return false;

        try
        {
            std::thread probe ([] {});
            // A thread that did start must be joined, because destroying a joinable std::thread
            // ends the process.
            probe.join();
            return false;
        }
        catch (const std::system_error&)
        {
            return true;
        }
    }

private:
    rlimit saved {};
    bool active = false;
};
} // namespace

TEST (EditorImageDecodingTest, WithNoThreadToDecodeOnTheEditorOpensWithTheFrameworksPictures)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may start threads past any limit; CTest runs this once more as an unprivileged user";

    ZelvaronAudioProcessor processor;
    // A picture still in the cache could be handed out without being decoded. This drops those
    // that nothing else holds, and the next line checks it for one strip.
    juce::ImageCache::releaseUnusedImages();
    ASSERT_FALSE (juce::ImageCache::getFromHashCode (EditorImageCache::keyFor (BinaryData::Tubes_Inside_png)).isValid());

    // Same order as the array of shown images further down; the comparison pairs them by index.
    const char* const strips[] { "Background_main_png", "Drive_knob_png", "Tone_knob_png", "Input_knob_png",
                                 "Output_knob_png", "Spatial_knob_png", "ThrustKnob_png", "Tubes_Inside_png" };

    std::unique_ptr<ZelvaronAudioProcessorEditor> editor;
    std::vector<juce::Image> decodedAlone;
    {
        // The limit ends with this block, also when the skip below returns early, so the reference
        // decoding and the clean-up run with threads allowed again.
        const NoNewThreads limit;

        if (! limit.holds())
            GTEST_SKIP() << "this machine lets a thread start past the limit";

        EXPECT_NO_THROW (editor.reset (static_cast<ZelvaronAudioProcessorEditor*> (processor.createEditor())));

        // The direct reader on its own, with no thread for the premultiplication.
        for (auto* name : strips)
        {
            int size = 0;
            const auto* data = BinaryData::getNamedResource (name, size);
            decodedAlone.push_back (EditorImageCache::decodePng (data, (size_t) size));
        }
    }

    ASSERT_NE (editor, nullptr);

    // The last entry has no knob to ask, so it is looked up under the key that was empty before
    // the editor opened.
    const juce::Image shown[] { editor->backgroundImage, editor->driveKnob->getFilmstrip(),
                                editor->toneKnob->getFilmstrip(), editor->inputKnob->getFilmstrip(),
                                editor->outputKnob->getFilmstrip(), editor->spatialKnob->getFilmstrip(),
                                editor->thrustKnob->getFilmstrip(),
                                juce::ImageCache::getFromHashCode (EditorImageCache::keyFor (BinaryData::Tubes_Inside_png)) };

    for (size_t i = 0; i < std::size (strips); ++i)
    {
        SCOPED_TRACE (strips[i]);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (strips[i], size);
        const auto expected = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (expected.isValid());
        EXPECT_TRUE (samePixels (shown[i], expected)) << "in the editor";
        EXPECT_TRUE (samePixels (decodedAlone[i], expected)) << "from the direct reader";
    }

    // The processor must forget its active editor before that editor is destroyed, and the editor
    // must go before the processor it was made from.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}
