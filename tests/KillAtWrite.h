// Kills the process at its n-th write to an SQLite file: a shim over the default file system
// layer of SQLite that counts writes and sends itself SIGKILL before the chosen one. A writer
// killed so dies inside a commit or between two of them, at the stretches a wall-clock kill
// rarely hits. For the child processes of the durability tests.
#pragma once

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

namespace killatwrite {

inline sqlite3_vfs* realVfs = nullptr;
inline long writesLeft = 0;

struct File {
    sqlite3_file base;
    sqlite3_file* real;   // the real layer's file, right behind this one
};
inline sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
inline int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return real(f)->pMethods->xRead(real(f), p, n, at);
}
inline int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    if (writesLeft > 0 && --writesLeft == 0) kill(getpid(), SIGKILL);
    return real(f)->pMethods->xWrite(real(f), p, n, at);
}
inline int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
inline int xSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
inline int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
inline int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
inline int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
inline int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
inline int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
inline int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
inline int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
inline int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
inline int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
inline void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
inline int xShmUnmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }

// Version 2 methods: no memory-mapped reads, so every write goes through xWrite.
inline const sqlite3_io_methods methods = {
    2,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    nullptr,
    nullptr,
};

inline int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = realVfs->xOpen(realVfs, name, file->real, flags, outFlags);
    f->pMethods = file->real->pMethods ? &methods : nullptr;
    return rc;
}

// From now on the process dies just before its `n`-th write to any SQLite file (n >= 1).
inline void killAtWrite(long n) {
    static sqlite3_vfs shim;
    if (!realVfs) {
        realVfs = sqlite3_vfs_find(nullptr);
        shim = *realVfs;
        shim.zName = "reef-kill-at-write";
        shim.szOsFile = int(sizeof(File)) + realVfs->szOsFile;
        shim.xOpen = xOpen;
        sqlite3_vfs_register(&shim, 1);
    }
    writesLeft = n;
}

}   // namespace killatwrite
