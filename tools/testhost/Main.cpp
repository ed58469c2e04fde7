// Command-line VST3 host for trying the plug-in outside a DAW.
//
//   ZelvaronTestHost info   <bundle> [options]
//   ZelvaronTestHost render <bundle> <in.wav> <out.wav> [options]
//   ZelvaronTestHost signal <out.wav> [--kind music|sine] [--seconds s]
//                           [--sample-rate r] [--frequency f] [--amplitude a]
//   ZelvaronTestHost editor <bundle> <out.png> [--set id=value]... [--width w]
//                           [--host-size WxH] [--wait ms] [--hold ms] [--load-state f]
//                           (tools/testhost/EditorCommand.h)
//
// Options: --sample-rate r (info only; render uses the file's rate),
//          --block n, --set id=value (repeatable, real values as a host's text
//          entry takes them), --load-state file, --save-state file,
//          --host-bypass (switches on the host's own bypass, as an insert switch does).

#include "tools/testhost/EditorCommand.h"
#include "tools/testhost/PluginHost.h"
#include "tools/testhost/TestSignals.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// What a command line holds once read, with the defaults for options left out. settings has one
// value for each id, while settingOrder lists the ids as they were given. After "--set drive=1
// --set drive=5" settingOrder has drive twice and settings holds only 5, so 5 is applied both
// times.
struct Options
{
    // The words that are no option and no option's value; the command's own name comes first, at
    // index 0.
    juce::StringArray positional;
    juce::StringPairArray settings;
    juce::StringArray settingOrder;
    double sampleRate = 44100.0;
    int blockSize = 512;
    juce::String loadState, saveState, kind = "music";
    double seconds = 4.0, frequency = 1000.0;
    float amplitude = 0.5f;
    bool hostBypass = false;
};

// Returns the exit code so that a command can end with "return fail (...)". The message goes to
// the error stream, which keeps standard output for results.
int fail (const juce::String& message)
{
    std::cerr << "error: " << message << std::endl;
    return 1;
}

// Fills options from left to right and stops at the first bad argument. error must be empty on
// entry, since the loop takes any text in it as a failure of the argument just read.
bool parse (const juce::StringArray& args, Options& options, juce::String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Steps i on to the option's value, so the loop doesn't see that value again as an
        // argument. The value is taken as it stands, even when it begins with "--". At the end of
        // the list it sets error and returns an empty string, and the check at the loop's end then
        // stops the parse.
        auto next = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return {};
            }
            return args[++i];
        };

        if (arg == "--sample-rate")      options.sampleRate = next().getDoubleValue();
        else if (arg == "--block")       options.blockSize = next().getIntValue();
        else if (arg == "--load-state")  options.loadState = next();
        else if (arg == "--save-state")  options.saveState = next();
        else if (arg == "--kind")        options.kind = next();
        else if (arg == "--seconds")     options.seconds = next().getDoubleValue();
        else if (arg == "--frequency")   options.frequency = next().getDoubleValue();
        else if (arg == "--amplitude")   options.amplitude = next().getFloatValue();
        else if (arg == "--host-bypass") options.hostBypass = true;
        else if (arg == "--set")
        {
            const auto pair = next();
            if (! pair.contains ("="))
            {
                error = "--set takes id=value, not " + pair;
                return false;
            }
            // Only the first "=" divides id from value, so "a=b=c" gives the id a and the value
            // "b=c".
            options.settingOrder.add (pair.upToFirstOccurrenceOf ("=", false, false));
            options.settings.set (options.settingOrder.strings.getLast(), pair.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (arg.startsWith ("--"))
        {
            error = "unknown option " + arg;
            return false;
        }
        else
            options.positional.add (arg);

        // Catches the error set inside next(), after the branch above has already stored an empty
        // or zero value.
        if (error.isNotEmpty())
            return false;
    }

    // Text that isn't a number reads as 0, so "--block abc" is turned down here too. A block size
    // of 0 would keep the render loop from ever moving on.
    if (options.blockSize < 1 || options.sampleRate <= 0.0)
    {
        error = "block size and sample rate must be positive";
        return false;
    }

    return true;
}

// The order matters: the state file is restored first, so that --set values change the loaded
// state instead of being overwritten by it. The first failure ends the work, and what was applied
// before it stays applied.
bool applyStateAndSettings (juce::AudioPluginInstance& instance, const Options& options, juce::String& error)
{
    if (options.loadState.isNotEmpty())
    {
        juce::MemoryBlock state;
        // A relative path is resolved against the working directory, while an absolute path is
        // used as it is.
        if (! juce::File::getCurrentWorkingDirectory().getChildFile (options.loadState).loadFileAsData (state))
        {
            error = "cannot read " + options.loadState;
            return false;
        }
        PluginHost::restoreState (instance, state);
    }

    for (const auto& id : options.settingOrder)
    {
        if (! PluginHost::setParameterFromText (instance, id, options.settings[id]))
        {
            error = "unknown parameter " + id;
            return false;
        }
    }

    if (options.hostBypass && ! PluginHost::setHostBypass (instance, true))
    {
        error = "the plug-in offers no host bypass";
        return false;
    }

    return true;
}

// Without --save-state there is nothing to do, which counts as success. The state is taken at the
// moment of the call, so it includes whatever was loaded, set or rendered before.
bool saveStateIfAsked (juce::AudioPluginInstance& instance, const Options& options, juce::String& error)
{
    if (options.saveState.isEmpty())
        return true;

    const auto state = PluginHost::saveState (instance);
    if (! juce::File::getCurrentWorkingDirectory().getChildFile (options.saveState).replaceWithData (state.getData(), state.getSize()))
    {
        error = "cannot write " + options.saveState;
        return false;
    }
    return true;
}

// Prints one "name: value" line for each general property, then one tab-separated line for each
// parameter: index, id, name, value as text, value from 0 to 1.
void printInfo (juce::AudioPluginInstance& instance)
{
    const auto description = instance.getPluginDescription();
    std::cout << "name: " << description.name << "\n"
              << "vendor: " << description.manufacturerName << "\n"
              << "version: " << description.version << "\n"
              << "category: " << description.category << "\n"
              << "latency: " << instance.getLatencySamples() << "\n"
              << "inputs: " << instance.getTotalNumInputChannels() << "\n"
              << "outputs: " << instance.getTotalNumOutputChannels() << "\n";

    const auto& parameters = instance.getParameters();
    std::cout << "parameters: " << parameters.size() << "\n";

    for (auto* parameter : parameters)
    {
        // Stays empty for a parameter that isn't a hosted one, which keeps the number of columns
        // the same.
        juce::String id;
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            id = hosted->getParameterID();

        std::cout << parameter->getParameterIndex() << "\t" << id << "\t" << parameter->getName (256)
                  << "\t" << parameter->getCurrentValueAsText() << "\t" << parameter->getValue() << "\n";
    }
}

int runInfo (const Options& options)
{
    // The command's name counts as the first positional argument, so info with its bundle makes 2.
    if (options.positional.size() != 2)
        return fail ("usage: info <bundle> [options]");

    PluginHost host;
    juce::String error;
    auto instance = host.load (juce::File::getCurrentWorkingDirectory().getChildFile (options.positional[1]),
                               options.sampleRate, options.blockSize, error);
    if (instance == nullptr)
        return fail (error);

    // If applying fails, the || skips the save, and no state file is written from a
    // half-configured plug-in.
    if (! applyStateAndSettings (*instance, options, error) || ! saveStateIfAsked (*instance, options, error))
        return fail (error);

    printInfo (*instance);
    instance->releaseResources();
    return 0;
}

// The input is read before the plug-in is loaded, because the plug-in has to be prepared at the
// file's sample rate.
int runRender (const Options& options)
{
    if (options.positional.size() != 4)
        return fail ("usage: render <bundle> <in.wav> <out.wav> [options]");

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;

    if (! PluginHost::readWav (cwd.getChildFile (options.positional[2]), audio, sampleRate))
        return fail ("cannot read " + options.positional[2]);

    if (audio.getNumChannels() == 1)
    {
        // Mono input becomes stereo, as the plug-in is prepared for stereo. The first true keeps
        // the existing samples while the channel is added; channel 0 is then copied to channel 1.
        // The output file therefore has two channels.
        audio.setSize (2, audio.getNumSamples(), true, false, false);
        audio.copyFrom (1, 0, audio, 0, 0, audio.getNumSamples());
    }

    PluginHost host;
    juce::String error;
    auto instance = host.load (cwd.getChildFile (options.positional[1]), sampleRate, options.blockSize, error);
    if (instance == nullptr)
        return fail (error);

    if (! applyStateAndSettings (*instance, options, error))
        return fail (error);

    // Overwrites audio with the plug-in's output.
    PluginHost::render (*instance, audio, options.blockSize);

    // Saved after rendering, so the file holds the state as the processing left it.
    if (! saveStateIfAsked (*instance, options, error))
        return fail (error);

    std::cout << "latency: " << instance->getLatencySamples() << "\n"
              << "rendered: " << audio.getNumSamples() << " samples at " << sampleRate << " Hz\n";
    instance->releaseResources();

    if (! PluginHost::writeWav (cwd.getChildFile (options.positional[3]), audio, sampleRate))
        return fail ("cannot write " + options.positional[3]);

    return 0;
}

// Needs no plug-in. The same sample rate goes to the generator and to the file, which keeps length
// and pitch right on playback. The music kind uses neither --frequency nor --amplitude.
int runSignal (const Options& options)
{
    if (options.positional.size() != 2)
        return fail ("usage: signal <out.wav> [--kind music|sine] [options]");

    juce::AudioBuffer<float> audio;
    if (options.kind == "music")
        audio = TestSignals::musicalPhrase (options.sampleRate, options.seconds);
    else if (options.kind == "sine")
        audio = TestSignals::sine (options.sampleRate, options.seconds, options.frequency, options.amplitude);
    else
        return fail ("unknown signal kind " + options.kind);

    if (! PluginHost::writeWav (juce::File::getCurrentWorkingDirectory().getChildFile (options.positional[1]),
                                audio, options.sampleRate))
        return fail ("cannot write " + options.positional[1]);

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // Declared first, so it is destroyed last: JUCE stays initialised until everything else in
    // main has gone.
    juce::ScopedJuceInitialiser_GUI juce;

    // The framework's desktop asks the system for its dark mode by starting a
    // program, which forks this process. Made first, before the plug-in or any
    // other thread starts, it forks a process of one thread: a copy of a process
    // with threads may find an allocator lock held by one of them (under
    // AddressSanitizer it does) and wait for it for ever.
    juce::Desktop::getInstance();

    juce::StringArray args;
    // Starts at 1 to leave out the program's name.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // This command takes options that parse would refuse as unknown, such as --width, so it
    // branches off before parsing. "editor" must therefore be the very first argument, while the
    // other commands may follow their options. With no arguments args[0] is an empty string, not
    // an error.
    if (args[0] == "editor")
        return runEditorCommand (args);

    Options options;
    juce::String error;

    if (! parse (args, options, error))
        return fail (error);

    // Also empty when no positional argument was given, which leads to the usage message below.
    const auto command = options.positional[0];

    if (command == "info")   return runInfo (options);
    if (command == "render") return runRender (options);
    if (command == "signal") return runSignal (options);

    return fail ("usage: ZelvaronTestHost info|render|signal|editor ...");
}
