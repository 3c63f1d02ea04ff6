#include "sandbox/log_write_batching.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace varonte::sandbox {
namespace {

constexpr int kFrameHeaderBytes = 24;
// The file system's block. A write that covers a block only in part makes the kernel read the rest
// of it first, unless the block is in memory whole; such a read waits behind the syncs of the log
// and the data file (tens of milliseconds), while the writer holds the write gate.
constexpr sqlite3_int64 kBlockBytes = 4096;
// A longer commit is written in parts of this size: the unix VFS writes less than 128 KB a call.
constexpr std::size_t kMostPerWrite = 64 * 1024;

// A write-ahead log opened through the batching VFS; the file of the VFS below follows it in the
// memory SQLite gives the open.
struct BatchedLog {
  sqlite3_file base;
  sqlite3_file* below;
  std::vector<unsigned char> pending;  // frames not yet written, from pending_at on
  sqlite3_int64 pending_at = 0;
  sqlite3_int64 commit_page_at = -1;  // where the page of a commit frame whose header came is due
  // Where this handle's last commit ended, in the round of the log whose frames carry `salts`:
  // what is written before it rewrites frames already written (their checksums after a commit).
  sqlite3_int64 committed_end = 0;
  std::array<unsigned char, 8> salts{};
};

constexpr std::size_t kBelowOffset = (sizeof(BatchedLog) + 7) & ~std::size_t{7};

BatchedLog& log_of(sqlite3_file* file) { return *reinterpret_cast<BatchedLog*>(file); }
sqlite3_file* below_of(sqlite3_file* file) { return log_of(file).below; }

// A commit's last frame ends the log: what follows it is left over from an earlier round of the
// log, or nothing. Its write goes on with zeros to the end of the block, so that each commit leaves
// whole blocks behind, and the next commit, which begins in the last of them, finds it in memory.
void fill_last_block(BatchedLog& log) {
  const sqlite3_int64 end = log.pending_at + static_cast<sqlite3_int64>(log.pending.size());
  const sqlite3_int64 filled = (end + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
  log.pending.resize(log.pending.size() + static_cast<std::size_t>(filled - end), 0);
}

// Writes what is pending in parts that end on block boundaries. With whole_blocks_only, what
// follows the last whole block stays pending: the next frames go on from there.
int write_pending(BatchedLog& log, bool whole_blocks_only = false) {
  std::size_t count = log.pending.size();
  if (whole_blocks_only)
    count -= static_cast<std::size_t>((log.pending_at + static_cast<sqlite3_int64>(count)) % kBlockBytes);
  int rc = SQLITE_OK;
  for (std::size_t done = 0; done < count && rc == SQLITE_OK;) {
    const sqlite3_int64 at = log.pending_at + static_cast<sqlite3_int64>(done);
    const std::size_t part = std::min(kMostPerWrite - static_cast<std::size_t>(at % kBlockBytes), count - done);
    rc = log.below->pMethods->xWrite(log.below, log.pending.data() + done, static_cast<int>(part), at);
    done += part;
  }
  log.pending.erase(log.pending.begin(), log.pending.begin() + static_cast<std::ptrdiff_t>(count));
  log.pending_at += static_cast<sqlite3_int64>(count);
  return rc;
}

// A frame's header holds the size of the database after the commit in its second word, zero
// unless the frame is the last of a commit.
bool is_commit_header(const void* data, int amount) {
  if (amount != kFrameHeaderBytes) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  return (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}

// A frame's header carries the salts of the log's round in its third and fourth words; a log
// started afresh (by any handle) has new ones. A frame written before the commit rewrote another
// has zeros there until the commit writes its checksums.
void note_round(BatchedLog& log, const void* data, int amount, sqlite3_int64 offset) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  const auto salted = [&] { return std::any_of(bytes + 8, bytes + 16, [](unsigned char b) { return b != 0; }); };
  if (offset == 0) {
    log.committed_end = 0;
  } else if (amount == kFrameHeaderBytes && salted() &&
             !std::equal(log.salts.begin(), log.salts.end(), bytes + 8)) {
    std::copy(bytes + 8, bytes + 16, log.salts.begin());
    log.committed_end = 0;
  }
}

int log_write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  BatchedLog& log = log_of(file);
  note_round(log, data, amount, offset);
  // A rewrite of what a commit wrote goes straight through: nothing may follow it in this commit.
  if (offset < log.committed_end) {
    const int rc = write_pending(log);
    if (rc != SQLITE_OK) return rc;
    return log.below->pMethods->xWrite(log.below, data, amount, offset);
  }
  // Writes reach the file in the order SQLite made them: what is pending is written before a write
  // elsewhere (a frame rewritten before its commit, or the log started afresh).
  if (!log.pending.empty() && offset != log.pending_at + static_cast<sqlite3_int64>(log.pending.size())) {
    const int rc = write_pending(log);
    if (rc != SQLITE_OK) return rc;
  }
  if (log.pending.empty()) log.pending_at = offset;
  const auto* bytes = static_cast<const unsigned char*>(data);
  const bool commit_page = offset == log.commit_page_at;
  log.commit_page_at = is_commit_header(data, amount) ? offset + amount : -1;
  try {
    log.pending.insert(log.pending.end(), bytes, bytes + amount);
    if (commit_page) fill_last_block(log);
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  }
  if (commit_page) {
    log.committed_end = offset + amount;
    return write_pending(log);
  }
  if (log.pending.size() >= kMostPerWrite) return write_pending(log, true);
  return SQLITE_OK;
}

// Every other use of the log first writes what is pending.
template <auto Method, typename... Args>
int after_pending(sqlite3_file* file, Args... args) {
  const int rc = write_pending(log_of(file));
  if (rc != SQLITE_OK) return rc;
  sqlite3_file* below = below_of(file);
  return (below->pMethods->*Method)(below, args...);
}

int log_close(sqlite3_file* file) {
  BatchedLog& log = log_of(file);
  const int written = write_pending(log);
  sqlite3_file* below = log.below;
  const int closed = below->pMethods ? below->pMethods->xClose(below) : SQLITE_OK;
  log.~BatchedLog();
  return written != SQLITE_OK ? written : closed;
}

int log_read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
  return after_pending<&sqlite3_io_methods::xRead>(file, data, amount, offset);
}
int log_truncate(sqlite3_file* file, sqlite3_int64 size) {
  return after_pending<&sqlite3_io_methods::xTruncate>(file, size);
}
int log_sync(sqlite3_file* file, int flags) { return after_pending<&sqlite3_io_methods::xSync>(file, flags); }
int log_file_size(sqlite3_file* file, sqlite3_int64* size) {
  return after_pending<&sqlite3_io_methods::xFileSize>(file, size);
}
int log_lock(sqlite3_file* file, int level) { return after_pending<&sqlite3_io_methods::xLock>(file, level); }
int log_unlock(sqlite3_file* file, int level) { return after_pending<&sqlite3_io_methods::xUnlock>(file, level); }
int log_check_reserved_lock(sqlite3_file* file, int* result) {
  return after_pending<&sqlite3_io_methods::xCheckReservedLock>(file, result);
}
int log_file_control(sqlite3_file* file, int op, void* arg) {
  return after_pending<&sqlite3_io_methods::xFileControl>(file, op, arg);
}
int log_sector_size(sqlite3_file* file) {
  sqlite3_file* below = below_of(file);
  return below->pMethods->xSectorSize(below);
}
int log_device_characteristics(sqlite3_file* file) {
  sqlite3_file* below = below_of(file);
  return below->pMethods->xDeviceCharacteristics(below);
}

// A log is read and written, never mapped into memory and without shared memory of its own (the
// database file has it): the first version of the methods is all SQLite calls on it.
const sqlite3_io_methods kLogMethods = {
    1,
    log_close,
    log_read,
    log_write,
    log_truncate,
    log_sync,
    log_file_size,
    log_lock,
    log_unlock,
    log_check_reserved_lock,
    log_file_control,
    log_sector_size,
    log_device_characteristics,
    nullptr,  // xShmMap and the later methods: not in the first version
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

sqlite3_vfs* below_vfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

int batching_open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  sqlite3_vfs* below = below_vfs(vfs);
  if (!(flags & SQLITE_OPEN_WAL)) return below->xOpen(below, name, file, flags, out_flags);
  auto* log = new (file) BatchedLog{};
  log->below = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kBelowOffset);
  const int rc = below->xOpen(below, name, log->below, flags, out_flags);
  if (rc != SQLITE_OK) {
    // SQLite closes a file that failed to open only when it has methods.
    if (log->below->pMethods) log->below->pMethods->xClose(log->below);
    log->~BatchedLog();
    file->pMethods = nullptr;
    return rc;
  }
  log->base.pMethods = &kLogMethods;
  return SQLITE_OK;
}

int batching_delete(sqlite3_vfs* vfs, const char* name, int sync_dir) {
  return below_vfs(vfs)->xDelete(below_vfs(vfs), name, sync_dir);
}
int batching_access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
  return below_vfs(vfs)->xAccess(below_vfs(vfs), name, flags, result);
}
int batching_full_pathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return below_vfs(vfs)->xFullPathname(below_vfs(vfs), name, size, out);
}
void* batching_dl_open(sqlite3_vfs* vfs, const char* name) { return below_vfs(vfs)->xDlOpen(below_vfs(vfs), name); }
void batching_dl_error(sqlite3_vfs* vfs, int size, char* message) {
  below_vfs(vfs)->xDlError(below_vfs(vfs), size, message);
}
void (*batching_dl_sym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
  return below_vfs(vfs)->xDlSym(below_vfs(vfs), library, symbol);
}
void batching_dl_close(sqlite3_vfs* vfs, void* library) { below_vfs(vfs)->xDlClose(below_vfs(vfs), library); }
int batching_randomness(sqlite3_vfs* vfs, int size, char* out) {
  return below_vfs(vfs)->xRandomness(below_vfs(vfs), size, out);
}
int batching_sleep(sqlite3_vfs* vfs, int microseconds) { return below_vfs(vfs)->xSleep(below_vfs(vfs), microseconds); }
int batching_current_time(sqlite3_vfs* vfs, double* now) { return below_vfs(vfs)->xCurrentTime(below_vfs(vfs), now); }
int batching_last_error(sqlite3_vfs* vfs, int size, char* message) {
  return below_vfs(vfs)->xGetLastError(below_vfs(vfs), size, message);
}
int batching_current_time_int64(sqlite3_vfs* vfs, sqlite3_int64* now) {
  return below_vfs(vfs)->xCurrentTimeInt64(below_vfs(vfs), now);
}

}  // namespace

void register_batching_vfs(const char* name, sqlite3_vfs* below) {
  // Lives as long as the process: SQLite keeps a registered VFS until it is unregistered.
  auto* vfs = new sqlite3_vfs{};
  vfs->iVersion = 2;
  vfs->szOsFile = static_cast<int>(kBelowOffset) + below->szOsFile;
  vfs->mxPathname = below->mxPathname;
  vfs->zName = name;
  vfs->pAppData = below;
  vfs->xOpen = batching_open;
  vfs->xDelete = batching_delete;
  vfs->xAccess = batching_access;
  vfs->xFullPathname = batching_full_pathname;
  vfs->xDlOpen = batching_dl_open;
  vfs->xDlError = batching_dl_error;
  vfs->xDlSym = batching_dl_sym;
  vfs->xDlClose = batching_dl_close;
  vfs->xRandomness = batching_randomness;
  vfs->xSleep = batching_sleep;
  vfs->xCurrentTime = batching_current_time;
  vfs->xGetLastError = batching_last_error;
  vfs->xCurrentTimeInt64 = batching_current_time_int64;
  sqlite3_vfs_register(vfs, 0);
}

const char* batching_vfs_name() {
  static const char* const name = [] {
    constexpr const char* kName = "varonte-sandbox";
    register_batching_vfs(kName, sqlite3_vfs_find(nullptr));
    return kName;
  }();
  return name;
}

}  // namespace varonte::sandbox
