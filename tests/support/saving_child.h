// SavingChild: a forked process that saves again and again until the test kills it, for tests
// that show a file survives a writer killed at any moment.
#pragma once

#include <sys/types.h>

#include <functional>

namespace test_support {

class SavingChild {
public:
    // Forks. The child runs `body`, which loops forever and calls `saved()` after each save; the
    // child never returns from here.
    explicit SavingChild(const std::function<void(const std::function<void()>& saved)>& body);
    // Kills the child however the test ends, so a failed assertion leaves no process behind.
    ~SavingChild();
    SavingChild(const SavingChild&) = delete;
    SavingChild& operator=(const SavingChild&) = delete;

    // Blocks until the child has saved once; false if it could not be started or died first.
    bool WaitForFirstSave();
    // Kills the child with SIGKILL and reaps it; its wait status (0 when there was none). The
    // pipe is closed only after it is dead: the child would otherwise die of SIGPIPE, not at a
    // moment the test chose.
    int KillAndReap();

private:
    pid_t pid_ = -1;
    int readEnd_ = -1;
};

}  // namespace test_support
