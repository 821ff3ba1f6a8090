// tools/cli/testing/tool_run.h: runs a tool's program as a person runs it from a shell, for tests:
// its exit status, standard output and standard error. A run that does not end within its limit
// is killed and reads as status -1, so a hanging tool fails its test instead of stalling it.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

extern char** environ;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ARGV[0] is the program's path. STDIN_TEXT, when given, is its standard input.
inline ToolRun RunToolProgram(const std::vector<std::string>& argv, int seconds = 120,
                              const std::string* stdinText = nullptr)
{
    static int serial = 0;
    std::filesystem::path base = std::filesystem::temp_directory_path() /
                                 ("tool-run-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    std::string outPath = base.string() + ".out", errPath = base.string() + ".err", inPath = base.string() + ".in";
    if (stdinText)
        std::ofstream(inPath, std::ios::binary) << *stdinText;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, stdinText ? inPath.c_str() : "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    ToolRun run;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        } else if (done == pid && WIFEXITED(status)) {
            run.status = WEXITSTATUS(status);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    std::error_code ignored;
    for (const std::string& path : {outPath, errPath, inPath})
        std::filesystem::remove(path, ignored);
    return run;
}

// A bad command line as every tool answers it: exit 2, one line on standard error, nothing on
// standard output.
inline bool IsOneLineUsageError(const ToolRun& run)
{
    return run.status == 2 && run.out.empty() && !run.err.empty() &&
           run.err.find('\n') == run.err.size() - 1;
}

// IsOneLineUsageError, and the line names NAMED (the option, value or word at fault); a failure
// shows the whole run.
inline testing::AssertionResult IsUsageErrorNaming(const ToolRun& run, const std::string& named)
{
    if (!IsOneLineUsageError(run))
        return testing::AssertionFailure()
               << "not a one-line usage error: " << run.status << " [" << run.out << "] [" << run.err << "]";
    if (run.err.find(named) == std::string::npos)
        return testing::AssertionFailure() << "'" << named << "' not named: " << run.err;
    return testing::AssertionSuccess();
}
