/*
 * Loads a plug-in, opens its editor in a window, saves the window's pixels as a PNG and prints the
 * parameters and preset name. Arguments are parsed and checked first, then the saved state and
 * single settings go into the instance before the editor opens. The message loop has to run
 * between opening and capturing, as the editor gets its messages only then. Failures end in one
 * error line and the exit code 1, and the results go to standard output as labelled lines.
 */
#include "tools/testhost/EditorCommand.h"

#include "tools/testhost/PluginEditorWindow.h"
#include "tools/testhost/PluginHost.h"

#include <iostream>

namespace
{
// Where the window opens, the same every time: the screen's corner, so that the
// editor at its full design size fits a 3840 x 2160 display.
const juce::Point<int> windowPosition { 0, 0 };
constexpr int defaultWaitMs = 500;

struct EditorOptions
{
    // A loadState left unset equals juce::File(), which applyEditorOptions reads as no state to
    // load.
    juce::File bundle, picture, loadState;
    juce::StringArray settings; // "id=value", in the order given
    int width = 0, waitMs = defaultWaitMs, holdMs = 0, blockSize = 512;
    juce::Point<int> hostSize; // a size the host forces on the plug-in's view; none when 0
    double sampleRate = 44100.0;
};

// "<width>x<height>", both positive.
bool parseSize (const juce::String& text, juce::Point<int>& size)
{
    const auto parts = juce::StringArray::fromTokens (text, "x", "");

    // "1600x900" gives the tokens 1600 and 900. The separate empty checks are needed because
    // containsOnly is true for an empty string, as in "1600x". A minus sign fails the digit test,
    // and a zero passes it but fails the last line.
    if (parts.size() != 2 || ! parts[0].containsOnly ("0123456789") || ! parts[1].containsOnly ("0123456789")
        || parts[0].isEmpty() || parts[1].isEmpty())
        return false;

    size = { parts[0].getIntValue(), parts[1].getIntValue() };
    return size.x > 0 && size.y > 0;
}

bool parseEditorOptions (const juce::StringArray& args, EditorOptions& options, juce::String& error)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::StringArray positional;

    // Parsing starts at 1, so args[0] is not looked at. An option takes the next argument whatever
    // it looks like, which is how a negative number gets as far as the range check.
    for (int i = 1; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (! arg.startsWith ("--"))
        {
            positional.add (arg);
            continue;
        }

        if (i + 1 >= args.size())
        {
            error = arg + " needs a value";
            return false;
        }

        const auto value = args[++i];

        // A --set whose value has no "=" matches no branch and ends in the final else, which words
        // its error separately.
        if (arg == "--set" && value.contains ("="))  options.settings.add (value);
        else if (arg == "--width")                   options.width = value.getIntValue();
        else if (arg == "--wait")                    options.waitMs = value.getIntValue();
        else if (arg == "--hold")                    options.holdMs = value.getIntValue();
        else if (arg == "--load-state")              options.loadState = cwd.getChildFile (value);
        else if (arg == "--sample-rate")             options.sampleRate = value.getDoubleValue();
        else if (arg == "--block")                   options.blockSize = value.getIntValue();
        else if (arg == "--host-size")
        {
            if (! parseSize (value, options.hostSize))
            {
                error = "--host-size takes <width>x<height>, not " + value;
                return false;
            }
        }
        else
        {
            error = arg == "--set" ? "--set takes id=value, not " + value : "unknown option " + arg;
            return false;
        }
    }

    if (positional.size() != 2)
    {
        error = "usage: editor <bundle> <out.png> [--set id=value]... [--width w] [--host-size WxH] [--wait ms] "
                "[--hold ms] [--load-state f] [--sample-rate r] [--block n]";
        return false;
    }

    // Zero is accepted for the two times and the width, but not for the block size or sample rate.
    if (options.waitMs < 0 || options.holdMs < 0 || options.width < 0 || options.blockSize < 1
        || options.sampleRate <= 0.0)
    {
        error = "--wait, --hold and --width take no negative values; block size and sample rate must be positive";
        return false;
    }

    // Relative paths count from the working directory; getChildFile takes an absolute path as it
    // is.
    options.bundle = cwd.getChildFile (positional[0]);
    options.picture = cwd.getChildFile (positional[1]);
    return true;
}

bool applyEditorOptions (juce::AudioPluginInstance& instance, const EditorOptions& options, juce::String& error)
{
    // The state goes in before the settings, so that a --set overrides what the state holds; the
    // other way round the state could undo it.
    if (options.loadState != juce::File())
    {
        juce::MemoryBlock state;
        if (! options.loadState.loadFileAsData (state))
        {
            error = "cannot read " + options.loadState.getFullPathName();
            return false;
        }
        PluginHost::restoreState (instance, state);
    }

    for (const auto& setting : options.settings)
    {
        // The split is at the first "=", so "name=a=b" sets the parameter "name" from the text
        // "a=b".
        const auto id = setting.upToFirstOccurrenceOf ("=", false, false);
        if (! PluginHost::setParameterFromText (instance, id, setting.fromFirstOccurrenceOf ("=", false, false)))
        {
            error = "unknown parameter " + id;
            return false;
        }
    }

    return true;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // juce::FileOutputStream appends to a file that exists, so an old picture must go first or the
    // new one would land behind it.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

// The plug-in keeps its preset's name as an attribute of its state's root
// element. A VST3 host's state wraps the plug-in's own state (base64 in the
// "IComponent" element); a state straight from the plug-in is read as it is.
juce::String presetNameInState (const juce::MemoryBlock& state)
{
    constexpr auto presetAttribute = "Current_Selected_Preset";
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));

    // Data that holds no XML gives a null pointer, which skips this block and ends in an empty
    // name. A wrapper without the element, or with text that does not decode, also gives an empty
    // name.
    if (xml != nullptr && xml->hasTagName ("VST3PluginState"))
    {
        juce::MemoryBlock component;
        const auto* element = xml->getChildByName ("IComponent");

        if (element == nullptr || ! component.fromBase64Encoding (element->getAllSubText()))
            return {};

        // This assignment frees the wrapper, and element with it, so element must not be used
        // after this point.
        xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), static_cast<int> (component.getSize()));
    }

    return xml != nullptr ? xml->getStringAttribute (presetAttribute) : juce::String();
}

void printParametersAndPreset (juce::AudioPluginInstance& instance)
{
    for (auto* parameter : instance.getParameters())
    {
        juce::String id;
        // A parameter of another type has no ID to ask for and is printed with an empty one.
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            id = hosted->getParameterID();

        std::cout << "parameter: " << id << " " << parameter->getValue() << " "
                  << parameter->getCurrentValueAsText() << "\n";
    }

    // The state is saved afresh here, so the name reflects the instance as it is now and not the
    // file given to --load-state. No line is printed for an empty name.
    if (const auto preset = presetNameInState (PluginHost::saveState (instance)); preset.isNotEmpty())
        std::cout << "preset: " << preset << "\n";
}

int fail (const juce::String& message)
{
    std::cerr << "error: " << message << std::endl;
    return 1;
}
} // namespace

int runEditorCommand (const juce::StringArray& args)
{
    EditorOptions options;
    juce::String error;

    if (! parseEditorOptions (args, options, error))
        return fail (error);

    PluginHost host;
    // The instance is declared after the host and so is destroyed before it on each way out.
    auto instance = host.load (options.bundle, options.sampleRate, options.blockSize, error);

    if (instance == nullptr)
        return fail (error);

    if (! applyEditorOptions (*instance, options, error))
        return fail (error);

    juce::Image picture;
    {
        // The window lives only in this block, so it closes before the message loop below runs
        // again and before the instance goes. The picture is declared outside to outlast it.
        PluginEditorWindow window (*instance, windowPosition);

        if (! window.hasEditor())
            return fail ("the plug-in opened no editor");

        window.setEditorWidth (options.width);

        // parseSize rejects zeros, so a size of 0 x 0 can only mean that the option was not given.
        if (options.hostSize != juce::Point<int>() && ! window.forceViewSize (options.hostSize.x, options.hostSize.y))
            return fail ("the plug-in's view has no window whose size the host could force");

        auto* messages = juce::MessageManager::getInstance();
        // The loop handles messages for the whole wait, 500 ms by default, which gives the editor
        // time to lay itself out and paint.
        messages->runDispatchLoopUntil (options.waitMs);

        const auto area = window.getEditorScreenBounds();
        // The line holds the window handle, then x, y, width and height. std::endl flushes it, so
        // a program reading the output has it before the hold begins.
        std::cout << "window: " << reinterpret_cast<juce::pointer_sized_uint> (window.getWindowHandle()) << " "
                  << area.getX() << " " << area.getY() << " " << area.getWidth() << " " << area.getHeight()
                  << std::endl;

        // Messages are still handled during the hold, so the editor stays usable, and the capture
        // that follows shows whatever has changed by then.
        if (options.holdMs > 0)
            messages->runDispatchLoopUntil (options.holdMs);

        picture = window.capturePixels();
    }

    // Let the closed window's last messages go before the plug-in does.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // An invalid image is reported before writePng, so an earlier picture at that path is not
    // deleted for nothing.
    if (! picture.isValid())
        return fail ("cannot read the window's pixels (is it wider or taller than the screen?)");

    if (! writePng (picture, options.picture))
        return fail ("cannot write " + options.picture.getFullPathName());

    std::cout << "picture: " << picture.getWidth() << " " << picture.getHeight() << "\n";
    // Parameters are read after the window has closed, so changes made in the editor during the
    // hold are included.
    printParametersAndPreset (*instance);
    instance->releaseResources();
    return 0;
}
