#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace store {

/// Copies the WAL journal back into the database file on a thread of its own, with its own
/// connection, so the 20-35 ms that a checkpoint can take never lands in a write on the main
/// thread. Passive checkpoints only: they never block a writer and are safe against a killed
/// process at any moment.
class Checkpointer {
public:
    /// Committed writes that wake the thread at once (each adds about one 4 KB page to the
    /// journal).
    static constexpr int kWritesPerCheckpoint = 100;
    /// Real time after which fewer writes are checkpointed too. A checkpoint that ends while no
    /// write is under way lets the next write start the journal over instead of growing it.
    static constexpr std::chrono::seconds kIdleCheckpoint{1};

    /// Opens the second connection and starts the thread; none when the file cannot be opened.
    static std::unique_ptr<Checkpointer> start(const std::filesystem::path& file);
    /// Checkpoints what is still pending, stops and joins the thread, closes its connection.
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    /// Counts one committed write (main thread; no lock on the way).
    void noteWrite();

private:
    explicit Checkpointer(sqlite3* db);
    void run();

    sqlite3* db_;
    std::atomic<int> pendingWrites_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace store
