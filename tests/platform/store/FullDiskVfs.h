#pragma once

#include <sqlite3.h>

namespace store_testing {

/// SQLite's file system with a disk that can be made full, as the default for every connection
/// opened while it lives (close them before it goes). Full, every write and every growth of a
/// file or of a journal index fails the way the default one reports a full disk: SQLITE_FULL, or
/// an I/O error with ENOSPC as the system error. Files can still be opened and read.
class FullDiskVfs {
public:
    FullDiskVfs();
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void setFull(bool full) { full_ = full; }
    bool full() const { return full_; }
    sqlite3_vfs* real() const { return real_; }

private:
    sqlite3_vfs* real_;
    sqlite3_vfs vfs_{};
    bool full_ = false;
};

}  // namespace store_testing
