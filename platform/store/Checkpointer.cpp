#include "Checkpointer.h"

#include <sqlite3.h>

namespace store {

std::unique_ptr<Checkpointer> Checkpointer::start(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    // A connection that has not read the file yet does not know it is in WAL mode, and its
    // checkpoints silently do nothing: read once first.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<Checkpointer>(new Checkpointer(db));
}

Checkpointer::Checkpointer(sqlite3* db) : db_(db), thread_([this] { run(); }) {}

Checkpointer::~Checkpointer() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close(db_);
}

void Checkpointer::noteWrite() {
    if (pendingWrites_.fetch_add(1, std::memory_order_relaxed) + 1 != kWritesPerCheckpoint) return;
    // Taking the lock once orders this wake-up after the thread's check of the count.
    { const std::lock_guard lock(mutex_); }
    wake_.notify_one();
}

void Checkpointer::run() {
    std::unique_lock lock(mutex_);
    for (bool stop = false; !stop;) {
        wake_.wait_for(lock, kIdleCheckpoint, [this] {
            return stopping_ ||
                   pendingWrites_.load(std::memory_order_relaxed) >= kWritesPerCheckpoint;
        });
        stop = stopping_;
        if (pendingWrites_.exchange(0, std::memory_order_relaxed) == 0) continue;
        lock.unlock();
        // Busy (another process checkpointing) is fine: a later round tries again.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}

}  // namespace store
