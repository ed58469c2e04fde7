#include "editor/EditorImageCache.h"

#include <BinaryData.h>

#include <png.h>

#include <array>
#include <atomic>
#include <csetjmp>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
    struct EmbeddedImage
    {
        const char* data;
        int size;
    };

    // The pictures worth decoding off the message thread, largest first.
    const std::array<EmbeddedImage, 8> largeImages { {
        { BinaryData::Tubes_Inside_png, BinaryData::Tubes_Inside_pngSize },
        { BinaryData::Input_knob_png, BinaryData::Input_knob_pngSize },
        { BinaryData::Output_knob_png, BinaryData::Output_knob_pngSize },
        { BinaryData::ThrustKnob_png, BinaryData::ThrustKnob_pngSize },
        { BinaryData::Spatial_knob_png, BinaryData::Spatial_knob_pngSize },
        { BinaryData::Tone_knob_png, BinaryData::Tone_knob_pngSize },
        { BinaryData::Drive_knob_png, BinaryData::Drive_knob_pngSize },
        { BinaryData::Background_main_png, BinaryData::Background_main_pngSize },
    } };

    struct MemoryReader
    {
        const unsigned char* data;
        size_t size;
        size_t position;
    };

    void readFromMemory (png_structp png, png_bytep out, png_size_t count)
    {
        auto* reader = static_cast<MemoryReader*> (png_get_io_ptr (png));

        if (count > reader->size - reader->position)
            png_error (png, "truncated");

        std::memcpy (out, reader->data + reader->position, count);
        reader->position += count;
    }

    void quietWarning (png_structp, png_const_charp) {}

    void failDecoding (png_structp png, png_const_charp)
    {
        std::longjmp (png_jmpbuf (png), 1);
    }

    // libpng reports errors by a long jump; these two functions hold only
    // plain data, so nothing needing destruction is skipped over.
    bool readHeader (png_structp png, png_infop info, png_uint_32& width, png_uint_32& height, bool& directPath)
    {
        if (setjmp (png_jmpbuf (png)))
            return false;

        png_read_info (png, info);
        width = png_get_image_width (png, info);
        height = png_get_image_height (png, info);
        directPath = png_get_bit_depth (png, info) == 8
                  && png_get_color_type (png, info) == PNG_COLOR_TYPE_RGB_ALPHA
                  && png_get_interlace_type (png, info) == PNG_INTERLACE_NONE
                  && width > 0 && height > 0 && width <= 65536 && height <= 65536;

        if (directPath)
        {
            // Rows arrive in the byte order of the framework's ARGB pixels.
            png_set_bgr (png);
            png_read_update_info (png, info);
        }

        return true;
    }

    bool readRows (png_structp png, png_infop info, juce::uint8* firstLine, int lineStride, png_uint_32 height,
                   std::atomic<png_uint_32>& rowsRead)
    {
        if (setjmp (png_jmpbuf (png)))
            return false;

        for (png_uint_32 y = 0; y < height; ++y)
        {
            png_read_row (png, firstLine + (size_t) y * (size_t) lineStride, nullptr);

            if ((y & 31) == 31)
                rowsRead.store (y + 1, std::memory_order_release);
        }

        rowsRead.store (height, std::memory_order_release);
        png_read_end (png, info);
        return true;
    }

    // The framework's premultiplication, (c * a + 0x7f) >> 8 with opaque
    // pixels left alone, written without branches so that it vectorises.
    void premultiplyRows (juce::uint8* firstLine, int lineStride, png_uint_32 width, png_uint_32 from, png_uint_32 to)
    {
        for (png_uint_32 y = from; y < to; ++y)
        {
            auto* p = firstLine + (size_t) y * (size_t) lineStride;

            for (png_uint_32 x = 0; x < width; ++x, p += 4)
            {
                const juce::uint32 a = p[3];
                const juce::uint32 opaque = a == 255 ? 1u : 0u;
                const juce::uint32 factor = a + opaque;
                const juce::uint32 rounding = opaque ? 0u : 0x7fu;
                p[0] = (juce::uint8) ((p[0] * factor + rounding) >> 8);
                p[1] = (juce::uint8) ((p[1] * factor + rounding) >> 8);
                p[2] = (juce::uint8) ((p[2] * factor + rounding) >> 8);
            }
        }
    }

    // Rows are premultiplied on a second thread close behind the reader, or after
    // reading them all when no thread can be started.
    bool readAndPremultiply (png_structp png, png_infop info, juce::uint8* firstLine, int lineStride,
                             png_uint_32 width, png_uint_32 height)
    {
        std::atomic<png_uint_32> rowsRead { 0 };
        std::atomic<bool> stopped { false };
        std::thread premultiplier;

        try
        {
            premultiplier = std::thread ([&]
            {
                png_uint_32 done = 0;

                while (done < height)
                {
                    const auto available = rowsRead.load (std::memory_order_acquire);

                    if (available == done)
                    {
                        if (stopped.load (std::memory_order_acquire))
                            return;

                        std::this_thread::yield();
                        continue;
                    }

                    premultiplyRows (firstLine, lineStride, width, done, available);
                    done = available;
                }
            });
        }
        catch (...)
        {
        }

        const bool ok = readRows (png, info, firstLine, lineStride, height, rowsRead);
        stopped.store (true, std::memory_order_release);

        if (premultiplier.joinable())
            premultiplier.join();
        else if (ok)
            premultiplyRows (firstLine, lineStride, width, 0, height);

        return ok;
    }

    // libpng's two structures, released however decoding ends.
    struct PngReader
    {
        PngReader()
        {
            png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, failDecoding, quietWarning);

            if (png != nullptr)
                info = png_create_info_struct (png);
        }

        ~PngReader()
        {
            if (png != nullptr)
                png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
        }

        png_structp png = nullptr;
        png_infop info = nullptr;

        JUCE_DECLARE_NON_COPYABLE (PngReader)
    };

    enum class Outcome
    {
        decoded,
        notForThisPath, // another kind of PNG, or no memory for its pixels
        damaged         // libpng refused the data itself
    };

    Outcome decodeDirectly (const void* data, size_t size, juce::Image& image)
    {
        PngReader reader;

        if (reader.info == nullptr)
            return Outcome::notForThisPath;

        auto* png = reader.png;
        auto* info = reader.info;
        MemoryReader input { static_cast<const unsigned char*> (data), size, 0 };
        png_set_read_fn (png, &input, readFromMemory);

        // The data is compiled into the plug-in, so its checksums add time and
        // no safety: skipping the zlib one alone saves a pass over every pixel.
       #ifdef PNG_IGNORE_ADLER32
        png_set_option (png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
       #endif
        png_set_crc_action (png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
        png_uint_32 width = 0, height = 0;
        bool directPath = false;

        if (! readHeader (png, info, width, height, directPath))
            return Outcome::damaged;

        if (! directPath)
            return Outcome::notForThisPath;

        juce::Image decoded (juce::Image::ARGB, (int) width, (int) height, false);
        decoded.getProperties()->set ("originalImageHadAlpha", true);
        {
            juce::Image::BitmapData pixels (decoded, juce::Image::BitmapData::writeOnly);

            if (pixels.data == nullptr)
                return Outcome::notForThisPath;

            if (! readAndPremultiply (png, info, pixels.getLinePointer (0), pixels.lineStride, width, height))
                return Outcome::damaged;
        }

        image = decoded;
        return Outcome::decoded;
    }
}

juce::int64 EditorImageCache::keyFor (const void* data)
{
    return (juce::int64) (juce::pointer_sized_int) data;
}

juce::Image EditorImageCache::decodePng (const void* data, size_t size)
{
    if (data != nullptr && size >= 8 && png_sig_cmp (static_cast<png_const_bytep> (data), 0, 8) == 0)
    {
        try
        {
            juce::Image image;
            const auto outcome = decodeDirectly (data, size, image);

            // Damaged data stays undecoded: the framework's reader would fare no better.
            if (outcome == Outcome::decoded)
                return image;

            if (outcome == Outcome::damaged)
                return {};
        }
        catch (...)
        {
            // Out of memory on the way: the framework's reader has its own go below.
        }
    }

    return juce::ImageFileFormat::loadFrom (data, size);
}

void EditorImageCache::prefetch()
{
    // Whatever fails here (a thread that cannot be started, memory that runs out), a
    // picture that is not in the cache afterwards is decoded by the editor's own
    // getFromMemory call, the framework's ordinary way.
    try
    {
        std::vector<const EmbeddedImage*> missing;

        for (auto& image : largeImages)
            if (! juce::ImageCache::getFromHashCode (keyFor (image.data)).isValid())
                missing.push_back (&image);

        std::vector<juce::Image> decoded (missing.size());

        {
            // Declared after the pictures they write: joined before those go.
            struct Workers
            {
                ~Workers()
                {
                    for (auto& thread : threads)
                        thread.join();
                }

                std::vector<std::thread> threads;
            } workers;

            workers.threads.reserve (missing.size());

            for (size_t i = 0; i < missing.size(); ++i)
            {
                try
                {
                    workers.threads.emplace_back ([&decoded, &missing, i]
                    {
                        try
                        {
                            decoded[i] = decodePng (missing[i]->data, (size_t) missing[i]->size);
                        }
                        catch (...)
                        {
                        }
                    });
                }
                catch (...)
                {
                    // No thread for this picture: it stays out of the cache.
                }
            }
        }

        // An image that does not decode stays out of the cache, so getFromMemory
        // tries it again and the editor sees the same invalid image it would
        // have seen without this.
        for (size_t i = 0; i < missing.size(); ++i)
            if (decoded[i].isValid())
                juce::ImageCache::addImageToCache (decoded[i], keyFor (missing[i]->data));
    }
    catch (...)
    {
    }
}
