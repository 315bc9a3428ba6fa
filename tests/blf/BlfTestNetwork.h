#pragma once
// Network namespaces joined by virtual links for one test, removed again at the end: the
// busy-lamp server on one subnet and its clients on another, with nothing reaching any real
// network. Made with the ip command as root; where that cannot be done, Available() is false
// and Reason() says why. Test thread only (RunIn starts a thread of its own).
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace blftest {

class TestNetwork {
public:
    // Makes the namespaces, then runs each command (words separated by blanks; "{}" stands for
    // the prefix of the namespace names).
    explicit TestNetwork(const std::vector<std::string>& namespaces, const std::vector<std::string>& commands)
        // Unique among test processes running at once, and unlike the names a crashed earlier
        // run may have left behind under the same process id.
        : prefix_("dvblf" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}() % 100000) + "-")
    {
        if (geteuid() != 0) {
            reason_ = "network namespaces need root";
            return;
        }
        for (const auto& name : namespaces) {
            if (!Run({"ip", "netns", "add", Name(name)})) {
                reason_ = "\"ip netns add\" failed (no ip command, or namespaces not allowed here)";
                return;
            }
            made_.push_back(Name(name));
        }
        for (const auto& command : commands) {
            if (!Run(Words(command))) {
                reason_ = "setting up the test network failed at: " + command;
                return;
            }
        }
        available_ = true;
    }
    ~TestNetwork()
    {
        for (const auto& name : made_)
            Run({"ip", "netns", "del", name});
    }
    TestNetwork(const TestNetwork&) = delete;
    TestNetwork& operator=(const TestNetwork&) = delete;

    bool Available() const { return available_; }
    const std::string& Reason() const { return reason_; }
    std::string Name(const std::string& role) const { return prefix_ + role; }

    // Runs work on a thread inside the namespace and waits for it. Threads that work starts
    // stay in that namespace, and so do the sockets they make.
    void RunIn(const std::string& role, const std::function<void()>& work) const
    {
        std::exception_ptr failure;
        std::thread([&] {
            try {
                const int fd = open(("/run/netns/" + Name(role)).c_str(), O_RDONLY | O_CLOEXEC);
                const bool entered = fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
                if (fd >= 0)
                    close(fd);
                if (!entered)
                    throw std::runtime_error("cannot enter namespace " + Name(role));
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        }).join();
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    std::vector<std::string> Words(const std::string& command) const
    {
        std::vector<std::string> words;
        std::string word;
        for (char c : command + " ") {
            if (c != ' ') {
                word += c;
            } else if (!word.empty()) {
                for (std::size_t at; (at = word.find("{}")) != std::string::npos;)
                    word.replace(at, 2, prefix_);
                words.push_back(word);
                word.clear();
            }
        }
        return words;
    }

    // Runs the program with the arguments, no shell, output discarded; true when it exits 0.
    static bool Run(const std::vector<std::string>& words)
    {
        std::vector<char*> argv;
        for (const auto& word : words)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::string prefix_;
    std::vector<std::string> made_;
    bool available_ = false;
    std::string reason_;
};

}  // namespace blftest
