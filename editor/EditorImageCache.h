#pragma once

#include <juce_graphics/juce_graphics.h>

/** Gets the editor's large pictures into juce::ImageCache quickly.

    The strips decode to several hundred megabytes; one after another, through
    the framework's general image reader, that takes seconds. prefetch()
    decodes the ones not yet cached in parallel and adds them to the cache
    under the key juce::ImageCache::getFromMemory uses for the same embedded
    data, so the editor's own getFromMemory calls then hit the cache. An
    editor reopened while the cache still holds them decodes nothing. Call it
    on the message thread. It never throws: a picture it could not decode (no
    thread to decode it on, or a failure while decoding) stays out of the
    cache, and getFromMemory decodes it the framework's ordinary way. */
struct EditorImageCache
{
    static void prefetch();

    /** The cache key juce::ImageCache::getFromMemory uses for this data. */
    static juce::int64 keyFor (const void* data);

    /** Decodes a PNG to the same pixels as juce::ImageFileFormat::loadFrom.
        8-bit RGBA pictures without interlacing, as the strips are, take a
        direct path that writes the rows straight into the image; anything
        else, and a picture the direct path lacks memory for, goes through
        the framework's reader. Damaged data gives an invalid image. */
    static juce::Image decodePng (const void* data, size_t size);
};
