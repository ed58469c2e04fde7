#include "tools/testhost/PluginEditorWindow.h"

#include "tools/testhost/XErrorHandling.h"

#include <juce_gui_extra/juce_gui_extra.h>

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

// Holds the host's side of the plug-in's editor and follows its size, or,
// once a size has been forced on the plug-in's view, keeps that size.
class PluginEditorWindow::ViewHolder : public juce::Component
{
public:
    explicit ViewHolder (juce::AudioProcessorEditor* hostedEditor) : editor (hostedEditor)
    {
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
    }

    juce::AudioProcessorEditor& getEditor() { return *editor; }

    /** The plug-in's own window inside the host's editor: JUCE's VST3 host embeds
        the plug-in's view in an XEmbedComponent, the editor's only child. */
    juce::Component* getEmbeddedView() const
    {
        for (auto* child : editor->getChildren())
            if (dynamic_cast<juce::XEmbedComponent*> (child) != nullptr)
                return child;

        return nullptr;
    }

    bool forceViewSize (int width, int height)
    {
        auto* view = getEmbeddedView();

        if (view == nullptr)
            return false;

        // The host's editor itself is left alone: a size set on it would be checked
        // with the plug-in and passed on only as the plug-in allows.
        sizeForced = true;
        setSize (width, height);
        view->setBounds (0, 0, width, height);
        return true;
    }

    void resized() override
    {
        if (! sizeForced)
            editor->setBounds (getLocalBounds());
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (! sizeForced && child == editor.get())
            setSize (child->getWidth(), child->getHeight());
    }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool sizeForced = false;
};

PluginEditorWindow::PluginEditorWindow (juce::AudioPluginInstance& instance, juce::Point<int> topLeft)
    : juce::DocumentWindow (withNonFatalXErrors (instance.getName()), juce::Colours::black, juce::DocumentWindow::closeButton)
{
    // A native title bar keeps the window's own pixels the editor's alone.
    setUsingNativeTitleBar (true);

    if (auto* editor = instance.createEditorIfNeeded())
    {
        holder = new ViewHolder (editor);
        setContentOwned (holder, true);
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
    holder = nullptr;
}

bool PluginEditorWindow::hasEditor() const
{
    return holder != nullptr;
}

void PluginEditorWindow::setEditorWidth (int width)
{
    if (holder == nullptr || width <= 0)
        return;

    auto& editor = holder->getEditor();

    if (editor.getWidth() <= 0)
        return;

    const auto height = juce::roundToInt (width * editor.getHeight() / static_cast<double> (editor.getWidth()));
    editor.setSize (width, juce::jmax (1, height));
}

bool PluginEditorWindow::forceViewSize (int width, int height)
{
    return holder != nullptr && width > 0 && height > 0 && holder->forceViewSize (width, height);
}

juce::Rectangle<int> PluginEditorWindow::getEditorScreenBounds() const
{
    if (holder != nullptr)
        return holder->getScreenBounds();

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
