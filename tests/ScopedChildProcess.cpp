/*
 * Starts a program with posix_spawnp in a process group of its own and later ends that group
 * through signals and /proc. A successful start stores the pid, which is also the group's id, and
 * the read end of the pipe; the reading calls use the pipe, and reap records the exit for the
 * waiting calls. endGroup, which the destructor runs, signals what remains, collects the program
 * and clears both fields. The helpers scan /proc for live processes and poll at short intervals.
 */
#include "tests/ScopedChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace
{
// How long a group that was killed may take to leave the process table.
constexpr int killWaitMs = 5000;
constexpr int pollStepMs = 5;

struct LiveProcess
{
    pid_t pid;
    juce::String description; // its program and arguments
};

// The whole text of a file of /proc, which reports no size; the zero bytes
// between a command line's arguments become spaces.
juce::String readProcFile (const juce::String& path)
{
    juce::MemoryOutputStream text;
    const auto file = open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC);

    // The process may have ended since it was listed; callers then get empty text.
    if (file < 0)
        return {};

    char buffer[4096];
    ssize_t count;

    while ((count = read (file, buffer, sizeof (buffer))) > 0)
    {
        std::replace (buffer, buffer + count, '\0', ' ');
        text.write (buffer, static_cast<size_t> (count));
    }

    close (file);
    return text.toString().trim();
}

juce::String programOf (const juce::String& folder)
{
    char target[4096];
    const auto length = readlink ((folder + "/exe").toRawUTF8(), target, sizeof (target) - 1);
    return length > 0 ? juce::String::fromUTF8 (target, static_cast<int> (length)) : juce::String ("?");
}

// The live processes (zombies left out) whose parent, or whose process group, is the one given.
enum class Relation { childOf, inGroup };

std::vector<LiveProcess> processes (Relation relation, pid_t id)
{
    std::vector<LiveProcess> found;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*",
                                                              juce::File::findDirectories))
    {
        const auto name = entry.getFile().getFileName();

        if (! name.containsOnly ("0123456789"))
            continue;

        // "pid (name) state ppid pgrp ...": the name may hold spaces and brackets.
        const auto folder = "/proc/" + name;
        const auto stat = readProcFile (folder + "/stat");
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
        // After the last ")" a line such as "42 (a b) S 7 42" leaves S, 7 and 42, so index 1 is
        // the parent and index 2 the group.
        const auto field = relation == Relation::childOf ? 1 : 2;

        // Fewer than three fields means that the process went away after its folder was listed.
        if (fields.size() < 3 || fields[field].getIntValue() != id || fields[0] == "Z" || fields[0] == "X")
            continue;

        found.push_back ({ static_cast<pid_t> (name.getIntValue()),
                           programOf (folder) + " (" + readProcFile (folder + "/cmdline") + ")" });
    }

    return found;
}

// Tests the condition before looking at the clock, so it runs at least once even with a timeout of
// 0, and once more after the last sleep.
template <typename Condition>
bool waitUntil (int timeoutMs, Condition&& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::Thread::sleep (pollStepMs);
    }

    return true;
}
} // namespace

ScopedChildProcess::~ScopedChildProcess()
{
    endGroup();
}

bool ScopedChildProcess::start (const juce::StringArray& arguments, int streamFlags)
{
    if (pid > 0 || arguments.isEmpty())
        return false;

    exited = false;
    exitCode = 255;

    int pipeEnds[2];

    // Both ends close on exec, so that another program started meanwhile does not hold the pipe
    // open; the copies that dup2 makes for the new program stay open.
    if (pipe2 (pipeEnds, O_CLOEXEC) != 0)
        return false;

    // The actions run in the child in the order they are added: the pipe must be copied to the
    // streams before closefrom closes the original.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    for (const auto& [stream, flag] : { std::pair { STDOUT_FILENO, wantStdOut }, std::pair { STDERR_FILENO, wantStdErr } })
    {
        if ((streamFlags & flag) != 0)
            posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], stream);
        else
            posix_spawn_file_actions_addopen (&actions, stream, "/dev/null", O_WRONLY, 0);
    }

    // Nothing else of the test's (its log, its display connection) goes with the program.
    posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);

    // Its own group, with the signals that end it at their default actions.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Group 0 means a new group whose id is the program's own pid, which is why kill takes -pid
    // later.
    posix_spawnattr_setpgroup (&attributes, 0);

    sigset_t signals;
    sigemptyset (&signals);
    // Stored while still empty, so no signal starts out blocked; the same set is then filled for
    // the default actions.
    posix_spawnattr_setsigmask (&attributes, &signals);

    for (const auto signal : { SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE })
        sigaddset (&signals, signal);

    posix_spawnattr_setsigdefault (&attributes, &signals);

    std::vector<std::string> words;
    for (const auto& argument : arguments)
        words.push_back (argument.toStdString());

    // The pointers lead into words, so words must be complete first: growing it could move the
    // strings.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());

    argv.push_back (nullptr);

    const auto spawned = posix_spawnp (&pid, argv[0], &actions, &attributes, argv.data(), environ);

    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
    // Without this the test would hold a write end itself, and reading would not reach the end of
    // the output.
    close (pipeEnds[1]);

    if (spawned != 0)
    {
        // A failed spawn may leave the pid unspecified, and endGroup would take a positive one for
        // a real group.
        pid = -1;
        close (pipeEnds[0]);
        return false;
    }

    output = pipeEnds[0];
    program = arguments.joinIntoString (" ");
    return true;
}

bool ScopedChildProcess::reap (bool block)
{
    if (exited || pid <= 0)
        return exited;

    int status = 0;
    pid_t result;

    do
        result = waitpid (pid, &status, block ? 0 : WNOHANG);
    while (result < 0 && errno == EINTR);

    if (result == pid)
    {
        exited = true;
        exitCode = WIFEXITED (status) ? static_cast<juce::uint32> (WEXITSTATUS (status)) : 255u;
    }
    else if (result < 0)
    {
        // Another waitpid took the status, as the one in endChildrenOfThisProcess can; exitCode
        // then stays 255.
        exited = true; // not ours to wait for any more
    }

    return exited;
}

bool ScopedChildProcess::isRunning()
{
    return pid > 0 && ! reap (false);
}

int ScopedChildProcess::readProcessOutput (void* destination, int numBytes)
{
    if (output < 0 || numBytes <= 0)
        return 0;

    ssize_t count;

    do
        count = read (output, destination, static_cast<size_t> (numBytes));
    while (count < 0 && errno == EINTR);

    return count > 0 ? static_cast<int> (count) : 0;
}

juce::String ScopedChildProcess::readAllProcessOutput (int timeoutMs)
{
    juce::MemoryOutputStream text;

    if (output < 0)
        return {};

    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now >= deadline)
            break;

        // Polling first keeps the read from blocking past the deadline, which holds for the whole
        // call and not per chunk.
        pollfd readable { output, POLLIN, 0 };
        const auto ready = poll (&readable, 1, static_cast<int> (deadline - now));

        if (ready < 0 && errno == EINTR)
            continue;

        if (ready <= 0)
            break;

        char buffer[4096];
        const auto count = readProcessOutput (buffer, sizeof (buffer));

        // poll also wakes when the writers are gone. That takes the program's own children too, if
        // they inherited the stream and still hold it open.
        if (count == 0)
            break;

        text.write (buffer, static_cast<size_t> (count));
    }

    return text.toUTF8();
}

bool ScopedChildProcess::waitForProcessToFinish (int timeoutMs)
{
    // Nothing here empties the pipe, so a program that prints more than it holds blocks until the
    // output is read.
    return pid > 0 && waitUntil (timeoutMs, [this] { return reap (false); });
}

juce::uint32 ScopedChildProcess::getExitCode()
{
    waitForProcessToFinish (defaultTimeoutMs);
    return exited ? exitCode : 255u;
}

bool ScopedChildProcess::groupHasMembers() const
{
    // A quick answer when no process is left in the group at all, the usual end.
    if (kill (-pid, 0) != 0 && errno == ESRCH)
        return false;

    // Signal 0 also succeeds for a group of zombies, so the scan of /proc decides.
    return ! processes (Relation::inGroup, pid).empty();
}

void ScopedChildProcess::endGroup()
{
    if (pid <= 0)
        return;

    if (reap (false) && groupHasMembers())
    {
        // What the program started may be finishing on its own; what stays was left behind.
        waitUntil (terminateGraceMs, [this] { return ! groupHasMembers(); });

        for (const auto& left : processes (Relation::inGroup, pid))
            std::cerr << "Ending pid " << left.pid << ", " << left.description << ", left running by "
                      << program << std::endl;
    }

    if (groupHasMembers())
    {
        kill (-pid, SIGTERM);

        // Reaping inside the wait clears the program's zombie, so groupHasMembers can take its
        // quick answer.
        if (! waitUntil (terminateGraceMs, [this] { reap (false); return ! groupHasMembers(); }))
        {
            kill (-pid, SIGKILL);
            waitUntil (killWaitMs, [this] { reap (false); return ! groupHasMembers(); });
        }
    }

    // Collects the program before its pid is forgotten; otherwise it could stay a zombie.
    reap (true);

    if (output >= 0)
        close (output);

    output = -1;
    // exited and exitCode are kept, so getExitCode still answers after the group has ended.
    pid = -1;
}

void ScopedChildProcess::endChildrenOfThisProcess()
{
    const auto self = getpid();
    auto children = processes (Relation::childOf, self);

    if (children.empty())
        return;

    // waitpid with -1 takes the status of whichever child has ended, also that of a program a
    // ScopedChildProcess still holds, so this belongs at the very end of a run.
    const auto reapAll = [self]
    {
        while (waitpid (-1, nullptr, WNOHANG) > 0) {}
        return processes (Relation::childOf, self).empty();
    };

    if (waitUntil (terminateGraceMs, reapAll))
        return;

    for (const auto& child : processes (Relation::childOf, self))
    {
        std::cerr << "Ending pid " << child.pid << ", " << child.description << ", left running by this test program"
                  << std::endl;
        kill (child.pid, SIGTERM);
    }

    if (! waitUntil (terminateGraceMs, reapAll))
    {
        for (const auto& child : processes (Relation::childOf, self))
            kill (child.pid, SIGKILL);

        waitUntil (killWaitMs, reapAll);
    }
}
