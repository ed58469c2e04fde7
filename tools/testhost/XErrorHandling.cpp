/*
 * Installs a process-wide Xlib error handler that ignores failed requests.
 */
#include "tools/testhost/XErrorHandling.h"

#include <X11/Xlib.h>

namespace
{
int letTheRequestGo (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

namespace XErrorHandling
{
void makeNonFatal()
{
    // The static's initialiser runs once, so later calls change nothing.
    static const bool installed = [] { XSetErrorHandler (letTheRequestGo); return true; }();
    (void) installed;
}
} // namespace XErrorHandling
