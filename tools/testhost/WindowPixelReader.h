#pragma once

#include <cstdint>
#include <functional>
#include <memory>

/** Reads a top-level window's pixels as the X display shows them, the windows
    inside it (a plug-in's embedded view is one) included: its area of the
    screen is read, so the window must be on top there. Kept apart from JUCE's
    headers, which do not mix with Xlib's. */
class WindowPixelReader
{
public:
    explicit WindowPixelReader (std::uintptr_t window);
    ~WindowPixelReader();

    /** Calls row (y, pixels, width) for each row, top to bottom, with 0xRRGGBB
        pixels. Returns false when the display or the window cannot be read, or
        the window does not lie wholly on the screen. */
    bool read (int width, int height, const std::function<void (int, const std::uint32_t*, int)>& row) const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
