#pragma once

#include <sqlite3.h>

namespace store_testing {

/// SQLite's file system with a disk that can be made full or read-only, as the default for
/// every connection opened while it lives (close them before it goes). Files can still be
/// opened and read either way.
/// - Full: every write and every growth of a file or of a journal index fails the way the
///   default one reports a full disk: SQLITE_FULL, or an I/O error with ENOSPC as the system
///   error.
/// - Read-only (a read-only medium, whoever the user is, root included): a file asked for
///   reading and writing opens for reading only, as the default one falls back to on a file it
///   may not write; a file that would have to be made, or deleted, fails with EROFS.
class FaultyDiskVfs {
public:
    FaultyDiskVfs();
    ~FaultyDiskVfs();
    FaultyDiskVfs(const FaultyDiskVfs&) = delete;
    FaultyDiskVfs& operator=(const FaultyDiskVfs&) = delete;

    void setFull(bool full) { full_ = full; }
    bool full() const { return full_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }
    sqlite3_vfs* real() const { return real_; }

private:
    sqlite3_vfs* real_;
    sqlite3_vfs vfs_{};
    bool full_ = false;
    bool readOnly_ = false;
};

}  // namespace store_testing
