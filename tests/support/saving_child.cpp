// SavingChild: fork, a pipe that tells of each save, and the kill.
#include "tests/support/saving_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

SavingChild::SavingChild(const std::function<void(const std::function<void()>& saved)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const int writeEnd = fds[1];
        body([writeEnd] {
            char c = 's';
            (void)!write(writeEnd, &c, 1);
        });
        // Ends the child here if `body` returns, without running the exit handlers or flushing the
        // stdio buffers copied from the parent.
        _exit(0);
    }
    // With the parent's write end closed, the child's death gives the reader end-of-file;
    // otherwise WaitForFirstSave would block forever.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    readEnd_ = fds[0];
}

SavingChild::~SavingChild() { KillAndReap(); }

bool SavingChild::WaitForFirstSave() {
    char c;
    return readEnd_ >= 0 && read(readEnd_, &c, 1) == 1;
}

int SavingChild::KillAndReap() {
    int status = 0;
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    // Clearing both members lets the destructor run after an explicit call without signalling a
    // reaped, possibly reused pid.
    pid_ = -1;
    if (readEnd_ >= 0) close(readEnd_);
    readEnd_ = -1;
    return status;
}

}  // namespace test_support
