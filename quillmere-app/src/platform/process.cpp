/*
 * Starts programs through posix_spawnp, either detached or with standard output captured through a
 * pipe. Both ways build a null-terminated argument array first and turn a failed start into error
 * text. A detached child is waited for by a background thread, while a captured one is read to the
 * end of its output and then waited for in place.
 */
#include "platform/process.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <thread>

extern char** environ;

namespace qm::platform {

namespace {

// The pointers borrow from args, so args must stay alive and unchanged until the spawn call
// returns.
std::vector<char*> to_argv(const std::vector<std::string>& args) {
    std::vector<char*> out;
    for (const auto& a : args) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// Reaps a child in the background so a detached start leaves no zombie.
void reap_later(pid_t pid) {
    // A second fork would detach fully; a waiting thread is simpler and costs one thread.
    std::thread([pid] {
        int st = 0;
        while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

std::optional<std::string> spawn_detached(const std::vector<std::string>& args) {
    if (args.empty()) return std::string("no program given");
    auto argv = to_argv(args);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so the text comes from rc and not from errno.
    const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) return std::string(std::strerror(rc));
    reap_later(pid);
    return std::nullopt;
}

RunResult run_capture(const std::vector<std::string>& args) {
    RunResult result;
    if (args.empty()) {
        result.error = "no program given";
        return result;
    }
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the new program; the copy that dup2 puts on
    // standard output doesn't carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    auto argv = to_argv(args);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the read loop would never see end of file.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        result.error = std::strerror(rc);
        return result;
    }
    CapturedRun run;
    char buf[4096];
    // Output is drained before waiting, because a child blocked on a full pipe would never exit.
    while (true) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) {
            run.out.append(buf, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(fds[0]);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {
        if (errno != EINTR) break;
    }
    run.exit_status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    result.run = std::move(run);
    return result;
}

std::optional<std::string> open_with_desktop(const std::string& target) {
    return spawn_detached({"xdg-open", target});
}

}  // namespace qm::platform
