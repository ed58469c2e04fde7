// The programs the tests start end with the test, together with whatever they started.

#include "tests/ScopedChildProcess.h"

#include <gtest/gtest.h>

namespace
{
// Running, as opposed to gone or a zombie waiting for its parent.
bool isRunning (int pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    const auto state = stat.fromLastOccurrenceOf (")", false, false).trim();
    // Empty text means that the process is gone, and its stat file with it.
    return state.isNotEmpty() && ! state.startsWithChar ('Z') && ! state.startsWithChar ('X');
}

juce::String firstLine (ScopedChildProcess& process)
{
    juce::String line;
    char byte = 0;

    // Reads one byte at a time, so that nothing after the newline is taken from the pipe.
    while (process.readProcessOutput (&byte, 1) == 1 && byte != '\n')
        line += juce::String::charToString (static_cast<juce::juce_wchar> (static_cast<unsigned char> (byte)));

    return line;
}
} // namespace

// In the first case the shell has exited and its child alone keeps the group alive. In the second
// the child inherits the ignored SIGTERM from the shell, so ending it takes the SIGKILL step.
TEST (ScopedChildProcessTest, EndsWhatTheProgramStartedWhenTheTestLetsItGo)
{
    struct Case
    {
        const char* what;
        const char* script; // prints the pid of the child it leaves running
        bool programEnds;
    };

    const Case cases[] = {
        { "a program that ended, leaving a child running", "sleep 60 & echo $!", true },
        { "a program and its child that ignore the request to end", "trap '' TERM; sleep 60 & echo $!; wait", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Declared outside the inner block because it is checked after the destructor has run.
        int child = 0;
        {
            ScopedChildProcess process;
            ASSERT_TRUE (process.start ({ "sh", "-c", c.script }));
            child = firstLine (process).getIntValue();
            ASSERT_GT (child, 0);

            if (c.programEnds)
            {
                ASSERT_TRUE (process.waitForProcessToFinish (10000));
                EXPECT_EQ (process.getExitCode(), 0u);
            }

            // Without this, a child that had ended by itself would pass the check after the block.
            EXPECT_TRUE (isRunning (child));
        }
        EXPECT_FALSE (isRunning (child));
    }
}

TEST (ScopedChildProcessTest, RefusesAProgramThatIsNotThere)
{
    ScopedChildProcess process;
    // The failed start leaves no pid and no pipe, so the calls below return at once.
    EXPECT_FALSE (process.start ({ "/nonexistent/zelvaron-no-such-program" }));
    EXPECT_FALSE (process.isRunning());
    EXPECT_EQ (process.readAllProcessOutput (100), juce::String());
}
