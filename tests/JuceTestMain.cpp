// Test entry point: a JUCE message manager for the code under test, and a
// private home folder so that no test reads or writes the user's real presets.

#include "tests/ScopedChildProcess.h"
#include "tests/TestDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    char homeTemplate[] = "/tmp/zelvaron-test-home-XXXXXX";
    const char* home = mkdtemp (homeTemplate);

    if (home == nullptr)
        return 2;

    setenv ("HOME", home, 1);
    unsetenv ("XDG_CONFIG_HOME");

    int result = 0;
    {
        const ScopedTestDisplay display;
        juce::ScopedJuceInitialiser_GUI juce;

        // The desktop's dark-mode probe forks this process to start a program;
        // made before any test starts a thread, it copies a process of one thread.
        juce::Desktop::getInstance();
        result = RUN_ALL_TESTS();
    }

    ScopedChildProcess::endChildrenOfThisProcess();

    juce::File (home).deleteRecursively();
    return result;
}
