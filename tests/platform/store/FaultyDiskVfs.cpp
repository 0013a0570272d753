/*
 * Wraps SQLite's default file system and forwards calls to it, except those refused while the
 * owner is switched to full or read-only. The constructor looks up the default, fills a table with
 * the vfs functions and registers it as the new default. SQLite then opens files through vfsOpen,
 * which puts the real file behind a File header and installs kMethods, so later calls find both
 * the real file and the owner through that header. The full switch therefore also acts on files
 * already open, while read-only is checked when a file is opened or deleted. SQLite holds pointers
 * into the owner, so it must outlive its connections.
 */
#include "FaultyDiskVfs.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace store_testing {

namespace {

/// An open file: the default file system's own file follows this header in the same block.
struct File {
    // Must stay the first member: SQLite passes around a sqlite3_file pointer, and fileOf casts it
    // straight to File.
    sqlite3_file base;
    FaultyDiskVfs* owner;
    // Points just past this header into the same block, so it is never freed on its own.
    sqlite3_file* real;
};

FaultyDiskVfs& ownerOf(sqlite3_vfs* vfs) {
    return *static_cast<FaultyDiskVfs*>(vfs->pAppData);
}

File& fileOf(sqlite3_file* file) {
    return *reinterpret_cast<File*>(file);
}

sqlite3_file* realOf(sqlite3_file* file) {
    return fileOf(file).real;
}

bool full(sqlite3_file* file) {
    return fileOf(file).owner->full();
}

int fileClose(sqlite3_file* file) {
    return realOf(file)->pMethods->xClose(realOf(file));
}

int fileRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    return realOf(file)->pMethods->xRead(realOf(file), out, amount, offset);
}

int fileWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    if (full(file)) return SQLITE_FULL;
    return realOf(file)->pMethods->xWrite(realOf(file), data, amount, offset);
}

int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    // Truncate can also lengthen a file, and only that needs space. On a full disk a 4096-byte
    // file may be cut to 1024 bytes, but a request for 8192 is refused.
    sqlite3_int64 now = 0;
    realOf(file)->pMethods->xFileSize(realOf(file), &now);
    if (full(file) && size > now) return SQLITE_FULL;
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}

int fileSync(sqlite3_file* file, int flags) {
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}

int fileLock(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xLock(realOf(file), level);
}

int fileUnlock(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}

int fileCheckReservedLock(sqlite3_file* file, int* out) {
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}

int fileControl(sqlite3_file* file, int op, void* arg) {
    return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
}

int fileSectorSize(sqlite3_file* file) {
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}

int fileDeviceCharacteristics(sqlite3_file* file) {
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

/// A journal index that has to grow cannot on a full disk: the default file system reports it
/// as this I/O error.
int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    // With extend at zero the call only maps what already exists, so it goes through even on a
    // full disk.
    if (full(file) && extend) return SQLITE_IOERR_SHMSIZE;
    return realOf(file)->pMethods->xShmMap(realOf(file), region, size, extend, out);
}

int fileShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}

void fileShmBarrier(sqlite3_file* file) {
    realOf(file)->pMethods->xShmBarrier(realOf(file));
}

int fileShmUnmap(sqlite3_file* file, int deleteFlag) {
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}

int fileFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return realOf(file)->pMethods->xFetch(realOf(file), offset, amount, out);
}

int fileUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return realOf(file)->pMethods->xUnfetch(realOf(file), offset, page);
}

// The leading 3 is the interface version, which tells SQLite that the shared-memory and the fetch
// entries are both present. The initialisers are positional and must keep the order of
// sqlite3_io_methods.
const sqlite3_io_methods kMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

/// On a read-only medium: `flags` without writing, or none when the file would have to be made.
std::optional<int> readOnlyFlags(sqlite3_vfs* vfs, const char* name, int flags) {
    // SQLite passes no name for a temporary file. Such a file, and one already asked for as
    // read-only, keeps its flags.
    if (!name || (flags & SQLITE_OPEN_READWRITE) == 0) return flags;
    int exists = 0;
    sqlite3_vfs* real = ownerOf(vfs).real();
    // A check that itself fails counts as a missing file.
    if (real->xAccess(real, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK || !exists)
        return std::nullopt;
    // Only the access bits change: READWRITE, CREATE and MAIN_DB together become READONLY and
    // MAIN_DB.
    return (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
}

int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    if (ownerOf(vfs).readOnly()) {
        const std::optional<int> reading = readOnlyFlags(vfs, name, flags);
        if (!reading) {
            // SQLite calls xClose after a failed open unless pMethods is null, and here there is
            // no real file to close.
            file->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
        flags = *reading;
    }
    File& wrapped = fileOf(file);
    wrapped.owner = &ownerOf(vfs);
    // The first byte behind the header. The constructor adds the real file's size to szOsFile, so
    // the block has room for it.
    wrapped.real = reinterpret_cast<sqlite3_file*>(&wrapped + 1);
    std::memset(wrapped.real, 0, static_cast<std::size_t>(ownerOf(vfs).real()->szOsFile));
    const int rc =
        ownerOf(vfs).real()->xOpen(ownerOf(vfs).real(), name, wrapped.real, flags, outFlags);
    wrapped.base.pMethods = rc == SQLITE_OK ? &kMethods : nullptr;
    return rc;
}

int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    if (ownerOf(vfs).readOnly()) return SQLITE_IOERR_DELETE;
    return ownerOf(vfs).real()->xDelete(ownerOf(vfs).real(), name, syncDir);
}

int vfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return ownerOf(vfs).real()->xAccess(ownerOf(vfs).real(), name, flags, out);
}

int vfsFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return ownerOf(vfs).real()->xFullPathname(ownerOf(vfs).real(), name, size, out);
}

int vfsRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return ownerOf(vfs).real()->xRandomness(ownerOf(vfs).real(), size, out);
}

int vfsSleep(sqlite3_vfs* vfs, int microseconds) {
    return ownerOf(vfs).real()->xSleep(ownerOf(vfs).real(), microseconds);
}

int vfsCurrentTime(sqlite3_vfs* vfs, double* out) {
    return ownerOf(vfs).real()->xCurrentTime(ownerOf(vfs).real(), out);
}

int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return ownerOf(vfs).real()->xCurrentTimeInt64(ownerOf(vfs).real(), out);
}

/// What SQLite reports as the system error of a failed call.
int vfsGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    // A refused call never reached the real file system, so its last error would not describe the
    // refusal. Full wins if both switches are on.
    if (ownerOf(vfs).full()) return ENOSPC;
    if (ownerOf(vfs).readOnly()) return EROFS;
    return ownerOf(vfs).real()->xGetLastError(ownerOf(vfs).real(), size, out);
}

}  // namespace

FaultyDiskVfs::FaultyDiskVfs() : real_(sqlite3_vfs_find(nullptr)) {
    if (!real_) throw std::runtime_error("no default SQLite file system");
    // Version 2 is the one that adds xCurrentTimeInt64. Members not set here stay null, because
    // vfs_ is zero-initialised.
    vfs_.iVersion = 2;
    // SQLite allocates this many bytes per open file. With a 24-byte header and a real size of
    // 120, that is 144.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = "faulty-disk";
    vfs_.pAppData = this;
    vfs_.xOpen = vfsOpen;
    vfs_.xDelete = vfsDelete;
    vfs_.xAccess = vfsAccess;
    vfs_.xFullPathname = vfsFullPathname;
    vfs_.xRandomness = vfsRandomness;
    vfs_.xSleep = vfsSleep;
    vfs_.xCurrentTime = vfsCurrentTime;
    vfs_.xGetLastError = vfsGetLastError;
    vfs_.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    // The 1 makes this the default, used by connections that name no file system. real_ was looked
    // up before, so it is the earlier default and not this one.
    if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK)
        throw std::runtime_error("cannot register the faulty-disk file system");
}

FaultyDiskVfs::~FaultyDiskVfs() {
    sqlite3_vfs_unregister(&vfs_);
}

}  // namespace store_testing
