#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** A program a test starts, in a process group of its own, with the calls of
    juce::ChildProcess. When the object goes (the test passed, failed or gave up
    waiting) it ends the whole group: whatever the program started in turn goes
    with it, terminated first and killed after a short grace.

    The program is spawned without a fork of the test process, which may have
    other threads; it gets /dev/null as its input, the pipe as its output and no
    other open file of the test. A process still in the group after the program
    itself ended was left behind by it: it is named on the standard error, then
    ended like the rest.

        ScopedChildProcess host;
        ASSERT_TRUE (host.start ({ testHost, "editor", bundle, picture }));
        const auto output = host.readAllProcessOutput();
        ASSERT_TRUE (host.waitForProcessToFinish (60000));
*/
class ScopedChildProcess
{
public:
    enum StreamFlags
    {
        wantStdOut = 1,
        wantStdErr = 2
    };

    ScopedChildProcess() = default;
    ~ScopedChildProcess();

    /** Starts the program, looked up on the PATH when it has no folder. False
        when it could not start, or when this object has started one already. */
    bool start (const juce::StringArray& arguments, int streamFlags = wantStdOut | wantStdErr);

    bool isRunning();

    /** Reads what the program printed: blocks until something is there, returns
        the number of bytes read, 0 at the end of its output. */
    int readProcessOutput (void* destination, int numBytes);

    /** Everything the program prints until it closes its output, or what came
        until the time ran out. */
    juce::String readAllProcessOutput (int timeoutMs = defaultTimeoutMs);

    /** True once the program has exited, within the time given. */
    bool waitForProcessToFinish (int timeoutMs);

    /** The program's exit status, once it has ended (waiting for that as long as
        readAllProcessOutput would); 255 when it did not end or a signal ended it. */
    juce::uint32 getExitCode();

    /** Ends the program's whole group now, as the destructor does. */
    void endGroup();

    /** Ends the child processes the test program itself still has, for a test
        main's end: the framework starts some of its own (the desktop's dark-mode
        probe), and a copy forked while other threads held a lock may never reach
        its program. Each one still running after the grace is named on the
        standard error, terminated, and killed if it stays. */
    static void endChildrenOfThisProcess();

    /** How long the group gets to leave after it is asked to terminate. */
    static constexpr int terminateGraceMs = 1000;

private:
    static constexpr int defaultTimeoutMs = 120000;

    bool reap (bool block);
    bool groupHasMembers() const;

    pid_t pid = -1;
    int output = -1;
    bool exited = false;
    juce::uint32 exitCode = 255;
    juce::String program;

    JUCE_DECLARE_NON_COPYABLE (ScopedChildProcess)
};
