// PreferencesWriter: the writer thread, its queue of one snapshot per file, and the crash-safe
// file write.
#include "engine/platform/preferences_writer.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

struct Job {
    uint64_t snapshot = 0;
    std::string path;
    PreferenceMap values;
};

struct Channel {
    std::mutex m;
    std::condition_variable work;  // the writer waits here for a job or for stop
    std::condition_variable idle;  // WaitForWrites waits here for the queue to drain
    std::deque<Job> queue;         // at most one waiting job per file
    bool writing = false;          // a job is out of the queue and not finished
    bool stop = false;
    std::vector<PreferencesWriter::Result> results;
    PreferencesWriter::WriteFunction write;
    bool synchronous = !kThreads;
    std::thread* thread = nullptr;  // left behind, never joined, in a forked child
};

Channel* g_channel = nullptr;

void DrainAtExit();

#if !defined(__EMSCRIPTEN__)
// A forked child has no writer thread, and the parent's lock may be held at the fork: the child
// starts over with a channel of its own. What the parent had queued is the parent's to write.
void LockForFork() { g_channel->m.lock(); }
void UnlockAfterFork() { g_channel->m.unlock(); }
void StartOverInChild() {
    Channel* old = g_channel;
    auto* fresh = new Channel;
    fresh->write = old->write;
    fresh->synchronous = old->synchronous;
    g_channel = fresh;  // the old one stays allocated: its lock and thread belong to the parent
}
#endif

Channel& C() {
    static const bool created = [] {
        g_channel = new Channel;
#if !defined(__EMSCRIPTEN__)
        pthread_atfork(LockForFork, UnlockAfterFork, StartOverInChild);
#endif
        std::atexit(DrainAtExit);
        return true;
    }();
    (void)created;
    return *g_channel;
}

// Call right after the failing call, before anything else can change errno.
std::string ErrnoText(const std::string& what, const std::string& path) {
    const int code = errno;
    return what + " " + path + ": " + std::strerror(code);
}

// write(2) until everything is out, riding over interrupted and partial writes.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Runs one job without the lock held and files its outcome.
void Run(Channel& c, std::unique_lock<std::mutex>& lock, Job job) {
    c.writing = true;
    PreferencesWriter::WriteFunction write = c.write;
    lock.unlock();
    PreferencesWriter::Result result;
    result.snapshot = job.snapshot;
    result.path = job.path;
    try {
        const std::string data = Preferences::Encode(job.values);
        result.written = write ? write(job.path, data, result.error)
                               : PreferencesWriter::WriteFileAtomically(job.path, data, result.error);
    } catch (const std::exception& e) {
        result.written = false;
        result.error = e.what();
    }
    lock.lock();
    c.results.push_back(std::move(result));
    c.writing = false;
    c.idle.notify_all();
}

void WaitIdle(Channel& c, std::unique_lock<std::mutex>& lock) {
    c.idle.wait(lock, [&c] { return c.queue.empty() && !c.writing; });
}

void WriterLoop(Channel* c) {
    std::unique_lock lock(c->m);
    for (;;) {
        c->work.wait(lock, [c] { return c->stop || !c->queue.empty(); });
        if (c->queue.empty()) return;  // stopped, and everything handed over is written
        Job job = std::move(c->queue.front());
        c->queue.pop_front();
        Run(*c, lock, std::move(job));
    }
}

// The process is ending: what is queued still reaches the disk, then the writer stops.
void DrainAtExit() {
    Channel& c = *g_channel;
    std::unique_lock lock(c.m);
    if (!c.thread) return;
    c.stop = true;
    c.work.notify_all();
    std::thread* thread = c.thread;
    c.thread = nullptr;
    lock.unlock();
    thread->join();
    delete thread;
}

}  // namespace

void PreferencesWriter::Submit(uint64_t snapshot, const std::string& path, PreferenceMap values) {
    Channel& c = C();
    std::unique_lock lock(c.m);
    Job job{snapshot, path, std::move(values)};
    if (c.synchronous) {
        WaitIdle(c, lock);  // what the writer thread still holds goes first
        Run(c, lock, std::move(job));
        return;
    }
    if (!c.thread) {
        c.stop = false;
        c.thread = new std::thread(WriterLoop, &c);
    }
    if (!c.queue.empty() && c.queue.back().path == path)
        c.queue.back() = std::move(job);  // the waiting snapshot is older: only the newest is written
    else
        c.queue.push_back(std::move(job));
    c.work.notify_one();
}

void PreferencesWriter::WaitForWrites() {
    Channel& c = C();
    std::unique_lock lock(c.m);
    WaitIdle(c, lock);
}

std::vector<PreferencesWriter::Result> PreferencesWriter::TakeResults() {
    Channel& c = C();
    std::lock_guard lock(c.m);
    return std::exchange(c.results, {});
}

void PreferencesWriter::SetWriteFunction(WriteFunction write) {
    Channel& c = C();
    std::unique_lock lock(c.m);
    WaitIdle(c, lock);
    c.write = std::move(write);
}

void PreferencesWriter::SetSynchronous(bool synchronous) {
    Channel& c = C();
    std::lock_guard lock(c.m);
    c.synchronous = synchronous || !kThreads;
}

bool PreferencesWriter::synchronous() {
    Channel& c = C();
    std::lock_guard lock(c.m);
    return c.synchronous;
}

// A killed writer leaves at most the temporary file, which the next write truncates.
bool PreferencesWriter::WriteFileAtomically(const std::string& path, std::string_view data,
                                            std::string& error) {
    fs::path target(path);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText("cannot create", temp);
        return false;
    }
    if (!WriteAll(fd, data) || ::fsync(fd) != 0) {
        error = ErrnoText("cannot write", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = ErrnoText("cannot close", temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = ErrnoText("cannot rename " + temp + " over", path);
        ::unlink(temp.c_str());
        return false;
    }
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        // The new contents are in place whatever this says; only durability across a power cut
        // depends on it, and some file systems refuse to sync folders.
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine
