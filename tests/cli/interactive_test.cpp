// SPDX-License-Identifier: GPL-3.0-or-later
// The real tramelo-convert --batch driven through pipes as an interactive
// client drives it: writes that split lines anywhere, an answer awaited before
// the next line is complete. An answer that doesn't come within the time limit
// means the tool is waiting for input while holding an answer back. What each
// answer says is BatchSession's to decide: the stream is held against what
// handleLine answers for the same lines.
#include "session_answers.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ; // NOLINT(readability-redundant-declaration): POSIX, not in unistd.h

namespace {

using namespace std::chrono_literals;

// Far beyond any answer's time on a loaded machine; the tool is only ever
// waiting for this long when it holds an answer back.
constexpr auto kPatience = 20s;

const std::string kMileLine = R"({"category":"length","input":"1","from":"mile","to":"m"})";

std::string describeError(int code) {
    return std::system_category().message(code);
}

// tramelo-convert --batch with both ends of its standard streams in our hands.
class BatchProcess {
public:
    BatchProcess() {
        std::signal(SIGPIPE, SIG_IGN); // a write to a tool that ended fails instead
        std::array<int, 2> input{-1, -1};
        std::array<int, 2> output{-1, -1};
        if (pipe2(input.data(), O_CLOEXEC) != 0 || pipe2(output.data(), O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2: " << describeError(errno);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        std::string program = TRAMELO_CONVERT;
        std::string option = "--batch";
        const std::array<char*, 3> argv{program.data(), option.data(), nullptr};
        const int spawned =
            posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        toTool_ = input[1];
        fromTool_ = output[0];
        if (spawned != 0) {
            pid_ = -1;
            ADD_FAILURE() << "posix_spawn " << program << ": " << describeError(spawned);
        }
    }

    BatchProcess(const BatchProcess&) = delete;
    BatchProcess& operator=(const BatchProcess&) = delete;
    BatchProcess(BatchProcess&&) = delete;
    BatchProcess& operator=(BatchProcess&&) = delete;

    ~BatchProcess() {
        closeInput();
        if (fromTool_ >= 0) {
            ::close(fromTool_);
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void write(std::string_view text) const {
        while (!text.empty()) {
            const ssize_t written = ::write(toTool_, text.data(), text.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            ASSERT_GT(written, 0) << describeError(errno);
            text.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // Reads until `count` more complete lines have come, the tool closes its
    // output, or kPatience has passed; returns those lines.
    std::string readLines(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            std::size_t lines = 0;
            std::size_t end = 0;
            for (std::size_t at = 0; lines < count; ++at) {
                at = received_.find('\n', at);
                if (at == std::string::npos) {
                    break;
                }
                ++lines;
                end = at + 1;
            }
            if (lines == count) {
                std::string taken = received_.substr(0, end);
                received_.erase(0, end);
                return taken;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left <= 0ms) {
                return received_; // fewer lines than asked for
            }
            pollfd ready{fromTool_, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            std::array<char, 65536> buffer{};
            const ssize_t got = ::read(fromTool_, buffer.data(), buffer.size());
            if (got <= 0) {
                return received_; // the tool closed its output
            }
            received_.append(buffer.data(), static_cast<std::size_t>(got));
        }
    }

    void closeInput() {
        if (toTool_ >= 0) {
            ::close(toTool_);
            toTool_ = -1;
        }
    }

    // Waits for the tool to end; its exit code, or -1.
    int exitCode() {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) {
            return -1;
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int toTool_ = -1;
    int fromTool_ = -1;
    std::string received_;
};

TEST(CliInteractive, AnswerComesWhileTheNextLineIsIncomplete) {
    const std::string second = R"({"category":"length","input":"2","from":"m","to":"m"})";
    SessionAnswers answers;
    BatchProcess tool;
    tool.write(kMileLine + "\n" + second.substr(0, 25));
    EXPECT_EQ(tool.readLines(1), answers({kMileLine}));

    tool.write(second.substr(25) + "\n");
    EXPECT_EQ(tool.readLines(1), answers({second}));
    tool.closeInput();
    EXPECT_EQ(tool.readLines(1), "");
    EXPECT_EQ(tool.exitCode(), 0);
}

TEST(CliInteractive, EveryCompleteLineOfABurstIsAnsweredBeforeTheToolWaits) {
    const std::string last = R"({"category":"length","input":"3","from":"m","to":"m"})";
    SessionAnswers answers;
    BatchProcess tool;
    std::string burst;
    std::string expected;
    // Few enough that the lines and the answers all fit into the pipes, so
    // that writing them all before reading can't block.
    constexpr std::size_t kLines = 600;
    for (std::size_t i = 0; i < kLines; ++i) {
        burst += kMileLine;
        burst += '\n';
        expected += answers({kMileLine});
    }
    // The burst ends inside a line, and its writes cut lines anywhere.
    burst += last.substr(0, last.size() - 1);
    for (std::size_t at = 0; at < burst.size(); at += 4093) {
        tool.write(std::string_view(burst).substr(at, 4093));
    }
    EXPECT_EQ(tool.readLines(kLines), expected);

    tool.write("}");
    tool.closeInput(); // the last line ends without a line end
    EXPECT_EQ(tool.readLines(1), answers({last}));
    EXPECT_EQ(tool.exitCode(), 0);
}

TEST(CliInteractive, LineWrittenByteByByte) {
    BatchProcess tool;
    for (const char c : kMileLine + "\n") {
        tool.write(std::string_view(&c, 1));
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(tool.readLines(1), SessionAnswers()({kMileLine}));
    tool.closeInput();
    EXPECT_EQ(tool.exitCode(), 0);
}

} // namespace
