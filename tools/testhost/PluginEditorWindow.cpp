#include "tools/testhost/PluginEditorWindow.h"

#include "tools/testhost/XErrorHandling.h"

namespace
{
// Long enough for the plug-in's view to repaint what a window over it hid.
constexpr int repaintAfterRaiseMs = 100;

// Runs before the window's base class makes its first X request.
juce::String withNonFatalXErrors (const juce::String& name)
{
    XErrorHandling::makeNonFatal();
    return name;
}
} // namespace

PluginEditorWindow::PluginEditorWindow (juce::AudioPluginInstance& instance, juce::Point<int> topLeft)
    : juce::DocumentWindow (withNonFatalXErrors (instance.getName()), juce::Colours::black, juce::DocumentWindow::closeButton)
{
    // A native title bar keeps the window's own pixels the editor's alone.
    setUsingNativeTitleBar (true);

    if (auto* editor = instance.createEditorIfNeeded())
    {
        setContentOwned (editor, true);
        setResizable (editor->isResizable(), false);
    }

    setTopLeftPosition (topLeft);

    if (auto* peer = getPeer())
        pixelReader = std::make_unique<WindowPixelReader> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()));

    setVisible (true);
}

PluginEditorWindow::~PluginEditorWindow()
{
    // The editor goes first, while the window it is attached to still exists.
    clearContentComponent();
}

void PluginEditorWindow::setEditorWidth (int width)
{
    auto* editor = getContentComponent();

    if (editor == nullptr || width <= 0 || editor->getWidth() <= 0)
        return;

    const auto height = juce::roundToInt (width * editor->getHeight() / static_cast<double> (editor->getWidth()));
    editor->setSize (width, juce::jmax (1, height));
}

juce::Rectangle<int> PluginEditorWindow::getEditorScreenBounds() const
{
    if (auto* editor = getContentComponent())
        return editor->getScreenBounds();

    return {};
}

juce::Image PluginEditorWindow::capturePixels()
{
    auto* peer = getPeer();

    if (peer == nullptr || pixelReader == nullptr)
        return {};

    // Another window over this one would show in the picture.
    toFront (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (repaintAfterRaiseMs);

    const auto size = peer->getBounds().withZeroOrigin();
    juce::Image image (juce::Image::RGB, size.getWidth(), size.getHeight(), false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    const auto readRow = [&pixels] (int y, const juce::uint32* argb, int width)
    {
        for (int x = 0; x < width; ++x)
            pixels.setPixelColour (x, y, juce::Colour (argb[x] | 0xff000000u));
    };

    if (! pixelReader->read (size.getWidth(), size.getHeight(), readRow))
        return {};

    return image;
}

void PluginEditorWindow::closeButtonPressed()
{
    setVisible (false);
}
