// A child process for the tests that kill a writer at a random moment: it runs a function that
// never returns and reports to the parent over a pipe; the parent kills it with SIGKILL.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

class KilledChild {
public:
    // Forks; the child runs body(writeEnd) and must not return. pid() < 0 when the fork failed.
    template <class Body>
    explicit KilledChild(Body&& body) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::forward<Body>(body)(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        readEnd_ = fds[0];
    }
    ~KilledChild() {
        if (pid_ > 0 && !reaped_) kill();
        if (readEnd_ >= 0) close(readEnd_);
    }
    KilledChild(const KilledChild&) = delete;
    KilledChild& operator=(const KilledChild&) = delete;

    pid_t pid() const { return pid_; }
    int readEnd() const { return readEnd_; }
    // SIGKILL and reap; true when a SIGKILL is what ended the child (not an exit, nor an abort
    // such as a sanitizer's).
    bool kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = -1;
    int readEnd_ = -1;
    bool reaped_ = false;
};
