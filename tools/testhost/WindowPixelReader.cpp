/*
 * Copies a window's area out of the root window over a separate X connection. The constructor
 * opens the connection, read() finds the window's place on the screen, fetches one image and hands
 * it on row by row, and the destructor closes the connection. During the requests a temporary
 * error handler turns X errors into a flag that read() checks.
 */
#include "tools/testhost/WindowPixelReader.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace
{
// At file scope because an Xlib error handler is a plain function with no user data; read() clears
// it before each use.
bool requestFailed = false;

int recordError (Display*, XErrorEvent*)
{
    requestFailed = true;
    return 0;
}

// Scales one masked channel of an X pixel to 0..255.
std::uint32_t channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;

    auto value = pixel & mask;
    // Shifts the channel down to bit 0; the zero check above guarantees that this ends. With mask
    // 0xF800, a field of 16 becomes 16 * 255 / 31 = 131.
    while ((mask & 1u) == 0)
    {
        mask >>= 1;
        value >>= 1;
    }

    return static_cast<std::uint32_t> ((value * 255u) / mask);
}
} // namespace

// A connection of our own: JUCE's and the plug-in's are each private to them.
struct WindowPixelReader::Connection
{
    Display* display = nullptr;
    ::Window window = 0;
};

WindowPixelReader::WindowPixelReader (std::uintptr_t window)
    : connection (std::make_unique<Connection>())
{
    connection->window = static_cast<::Window> (window);
    // Null selects the display named by the environment. A failed open leaves null, which read()
    // reports as false.
    connection->display = XOpenDisplay (nullptr);
}

WindowPixelReader::~WindowPixelReader()
{
    if (connection->display != nullptr)
        XCloseDisplay (connection->display);
}

bool WindowPixelReader::read (int width, int height,
                              const std::function<void (int, const std::uint32_t*, int)>& row) const
{
    auto* display = connection->display;

    if (display == nullptr || connection->window == 0 || width <= 0 || height <= 0)
        return false;

    // Xlib's default handler ends the process on a failed request (a window
    // already gone, for one).
    requestFailed = false;
    const auto previousHandler = XSetErrorHandler (recordError);

    const auto root = DefaultRootWindow (display);
    int left = 0, top = 0;
    ::Window child = 0;
    XImage* image = nullptr;

    // The bounds are checked first because XGetImage fails for an area reaching outside the root
    // window.
    if (XTranslateCoordinates (display, connection->window, root, 0, 0, &left, &top, &child) && ! requestFailed
        && left >= 0 && top >= 0 && left + width <= DisplayWidth (display, DefaultScreen (display))
        && top + height <= DisplayHeight (display, DefaultScreen (display)))
    {
        image = XGetImage (display, root, left, top, static_cast<unsigned int> (width),
                           static_cast<unsigned int> (height), AllPlanes, ZPixmap);
    }

    // Errors can arrive late, so wait for them while recordError is still installed.
    XSync (display, False);
    XSetErrorHandler (previousHandler);

    if (image == nullptr || requestFailed)
    {
        if (image != nullptr)
            XDestroyImage (image);

        return false;
    }

    // One buffer serves all rows, so the callback must copy pixels it wants to keep.
    std::vector<std::uint32_t> line (static_cast<size_t> (width));

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto pixel = XGetPixel (image, x, y);
            line[static_cast<size_t> (x)] = (channel (pixel, image->red_mask) << 16)
                                          | (channel (pixel, image->green_mask) << 8)
                                          | channel (pixel, image->blue_mask);
        }

        row (y, line.data(), width);
    }

    XDestroyImage (image);
    return true;
}
