// PrefStore: the data-folder lock, the checkpoint thread, opening (writable, read-only or in
// memory), and the values kept in memory until a flush writes them.
#include "platform/store/pref_store.h"

#include "platform/store/sqlite_memory.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace Engine {

namespace fs = std::filesystem;

namespace {

// --- the data-folder lock ---------------------------------------------------------------

/// The flocks this process holds, one per data folder, shared by all its stores on that
/// folder (an flock is per open file, so a second open in this process would refuse itself).
class FolderLocks {
 public:
  enum class Result { Held, InUse, NotLocked };

  static FolderLocks& Get() {
    static FolderLocks locks;
    return locks;
  }

  /// Locks `folder` for this process (or counts one more user): its `prefs.lock` and the store
  /// file itself, so that a copy started after the lock file was deleted still finds the
  /// store held. `key` names the entry to release.
  Result Acquire(const std::string& folder, std::string* key) {
    std::error_code ec;
    *key = fs::weakly_canonical(fs::absolute(folder, ec), ec).string();
    if (ec) *key = folder;
    std::lock_guard lk(_m);
    if (auto it = _held.find(*key); it != _held.end()) {
      ++it->second.users;
      return Result::Held;
    }
    const std::string file = (fs::path(*key) / PrefStore::kLockFileName).string();
    // Never through a link: a planted one would make us create its target elsewhere.
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno != ELOOP) fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);  // a read-only folder may still hold one
    if (fd < 0) {
      key->clear();
      return Result::NotLocked;  // nothing can be written there by anyone either
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      close(fd);
      key->clear();
      return err == EWOULDBLOCK ? Result::InUse : Result::NotLocked;
    }
    Entry entry{fd, -1, 1};
    if (LockFile((fs::path(*key) / PrefStore::kFileName).string(), &entry.storeFd) == Result::InUse) {
      close(fd);
      key->clear();
      return Result::InUse;
    }
    _held.emplace(*key, entry);
    return Result::Held;
  }

  /// Locks the store file again after it was replaced (a damaged one moved aside).
  void RelockStore(const std::string& key) {
    if (key.empty()) return;
    std::lock_guard lk(_m);
    auto it = _held.find(key);
    if (it == _held.end()) return;
    if (it->second.storeFd >= 0) close(it->second.storeFd);
    it->second.storeFd = -1;
    LockFile((fs::path(key) / PrefStore::kFileName).string(), &it->second.storeFd);
  }

  void Release(const std::string& key) {
    if (key.empty()) return;
    std::lock_guard lk(_m);
    auto it = _held.find(key);
    if (it == _held.end() || --it->second.users > 0) return;
    // Closing the last descriptors drops the flocks (the stores' connections are closed by now,
    // so no lock SQLite holds on the file goes with them).
    if (it->second.storeFd >= 0) close(it->second.storeFd);
    close(it->second.fd);
    _held.erase(it);
  }

 private:
  struct Entry {
    int fd;       ///< prefs.lock
    int storeFd;  ///< prefs.sqlite, or -1 when there is none (yet) or it cannot be opened
    int users;
  };

  /// Opens `path` (not through a link; created when missing and the folder allows) and flocks it.
  static Result LockFile(const std::string& path, int* out) {
    *out = -1;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno != ELOOP) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return Result::NotLocked;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      close(fd);
      return err == EWOULDBLOCK ? Result::InUse : Result::NotLocked;
    }
    *out = fd;
    return Result::Held;
  }
  std::mutex _m;
  std::map<std::string, Entry> _held;
};

/// Tests: called around the library's work on the writer and checkpoint threads.
PrefStore::WriterHook g_writerHook = nullptr;
void* g_writerHookContext = nullptr;
std::atomic<PrefStore::TakeHook> g_takeHook{nullptr};
void* g_takeHookContext = nullptr;

/// Niceness of the store's own threads (the writer, the checkpoint): above the frame thread's,
/// so that on a core they share the frame runs first. A commit may wait a frame; a frame must
/// not wait for a commit.
constexpr int kBackgroundNice = 10;
void GiveWayToTheFrame() { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackgroundNice); }

// --- the checkpoint thread --------------------------------------------------------------

// A checkpoint copies the WAL into the file and syncs it: 8-11 ms every few hundred saves,
// a visible hitch on the frame thread. A thread of its own with its own connection takes it
// (rather than waiting for a quiet moment, which a game that saves every few seconds may not
// have); passive checkpoints never block the frame thread's commits.
class Checkpointer {
 public:
  explicit Checkpointer(std::string path) : _path(std::move(path)), _thread([this] { Run(); }) {}
  ~Checkpointer() {
    {
      std::lock_guard lk(_m);
      _stop = true;
    }
    _cv.notify_one();
    _thread.join();
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  /// Called on the writer thread inside each commit with the WAL's length in pages. Asks for
  /// a checkpoint each time the log has grown by kCheckpointPages; never waits for one.
  void OnCommit(int pages) {
    if (pages < _lastPages) _nextAt = PrefStore::kCheckpointPages;  // the log was restarted
    _lastPages = pages;
    if (pages < _nextAt) return;
    _nextAt = pages + PrefStore::kCheckpointPages;
    {
      std::lock_guard lk(_m);
      _wanted = true;
    }
    _cv.notify_one();
  }

  /// Checkpoints finished (tests wait on it).
  int Rounds() const { return _rounds.load(); }

 private:
  void Run() {
    GiveWayToTheFrame();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "prefs: the checkpoint connection to %s failed: %s\n", _path.c_str(),
                   db ? sqlite3_errmsg(db) : "out of memory");
      sqlite3_close_v2(db);
      db = nullptr;
    } else {
      // Never waits for the frame thread's write lock: a log restart it cannot do at once is
      // done by the next writer.
      sqlite3_busy_timeout(db, 0);
      sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
      // A connection learns that the file is in WAL mode at its first read; before that a
      // checkpoint does nothing.
      sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    std::unique_lock lk(_m);
    for (;;) {
      _cv.wait(lk, [&] { return _wanted || _stop; });
      if (_stop) break;
      _wanted = false;
      lk.unlock();
      if (g_writerHook) g_writerHook(true, g_writerHookContext);
      if (db) Checkpoint(db);
      if (g_writerHook) g_writerHook(false, g_writerHookContext);
      ++_rounds;
      lk.lock();
    }
    lk.unlock();
    sqlite3_close_v2(db);
  }

  static void Checkpoint(sqlite3* db) {
    int logPages = 0, copied = 0;
    // Busy (a reader on an old snapshot) only means: later, with more.
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied) != SQLITE_OK) return;
    if (logPages <= 0 || copied < logPages) return;
    // All of the log is in the file: the next writer starts the log over and syncs its new
    // header. Be that writer here, with a write that changes nothing, so the frame thread's
    // next commit only appends.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    sqlite3_stmt* s = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      version = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    char same[40];  // on the stack: a checkpoint in play allocates nothing of ours
    std::snprintf(same, sizeof same, "PRAGMA user_version=%d", version);
    if (sqlite3_exec(db, same, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  std::string _path;
  std::mutex _m;
  std::condition_variable _cv;
  bool _wanted = false;
  bool _stop = false;
  int _lastPages = 0;                         ///< the writer thread's only
  int _nextAt = PrefStore::kCheckpointPages;  ///< the writer thread's only
  std::atomic<int> _rounds{0};
  std::thread _thread;  ///< last: starts once the rest is built
};

int OnWalCommit(void* checkpointer, sqlite3*, const char*, int pages) {
  static_cast<Checkpointer*>(checkpointer)->OnCommit(pages);
  return SQLITE_OK;
}

/// Waits for a lock in short steps (the default waits a whole millisecond first), for up to
/// two seconds: the other side holds it for a commit, which takes microseconds.
int BusyWait(void*, int count) {
  thread_local std::chrono::steady_clock::time_point since;
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) since = now;
  if (now - since > std::chrono::seconds(2)) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(count < 10 ? 20 : 200));
  return 1;
}

// --- files ------------------------------------------------------------------------------

std::string Timestamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

/// Moves the damaged file and its journal files aside under one unused name.
std::string MoveAside(const std::string& path) {
  std::string base = path + ".damaged-" + Timestamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) return {};
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code e2;
    if (fs::exists(path + suffix, e2)) fs::rename(path + suffix, target + suffix, e2);
  }
  return target;
}

/// A file path as an SQLite URI with the given query.
std::string Uri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

/// Whether this process may write the folder and the store's files in it (EROFS included).
bool Writable(const std::string& folder, const std::string& path, std::string* why) {
  if (access(folder.c_str(), W_OK) != 0) {
    *why = std::string("the folder: ") + std::strerror(errno);
    return false;
  }
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string f = path + suffix;
    if (access(f.c_str(), F_OK) == 0 && access(f.c_str(), W_OK) != 0) {
      *why = fs::path(f).filename().string() + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

std::unique_ptr<PrefStore> g_shared;

PrefStore::WriteFault g_fault = nullptr;
void* g_faultContext = nullptr;
long g_statements = 0;
PrefStore::Clock g_clock = nullptr;
void* g_clockContext = nullptr;

double Now() {
  if (g_clock) return g_clock(g_clockContext);
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Why a store file (or its log) cannot be used as it is: it is a symbolic link.
bool LinkedStore(const std::string& path, std::string* which) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path + suffix, ec))) {
      *which = path + suffix;
      return true;
    }
  }
  return false;
}

}  // namespace

// --- the connection -----------------------------------------------------------------------

/// Values set and keys deleted, by key, not yet written. Entries stay when written (only their
/// marks go), so the next Set of a key copies into the room its value already has: a save in
/// play allocates nothing here.
struct Changes {
  struct Slot {
    std::string value;
    bool set = false;      ///< a value waits to be written
    bool deleted = false;  ///< the key waits to be deleted
    bool Pending() const { return set || deleted; }
  };
  std::map<std::string, Slot, std::less<>> slots;
  std::size_t count = 0;  ///< slots with a mark
  bool clearAll = false;  ///< DeleteAll since the last write: stored values no longer count
  std::uint64_t seen = 0;  ///< a handed batch: the last write result its frame thread had taken
  /// Entries kept without a mark beyond which unmarked ones are dropped at a write (a game
  /// that stores many one-off keys must not grow the map for ever).
  static constexpr std::size_t kKeptSlots = 256;

  bool Any() const { return count > 0 || clearAll; }
  Slot& For(std::string_view key) {
    auto it = slots.find(key);
    if (it == slots.end()) it = slots.emplace(std::string(key), Slot{}).first;
    if (!it->second.Pending()) ++count;
    return it->second;
  }
  /// The marked slot of `key`, or nullptr.
  const Slot* Find(std::string_view key) const {
    auto it = slots.find(key);
    return it != slots.end() && it->second.Pending() ? &it->second : nullptr;
  }
  void Clear() {
    for (auto& [key, slot] : slots) slot.set = slot.deleted = false;
    count = 0;
  }
  /// After a write: every mark gone, the room kept.
  void ClearMarks() {
    if (slots.size() > kKeptSlots) {
      for (auto it = slots.begin(); it != slots.end();)
        it = it->second.Pending() ? std::next(it) : slots.erase(it);
    }
    Clear();
    clearAll = false;
  }
  /// Takes the marks of `newer` (changes made after these) over these.
  void MergeNewer(const Changes& newer) {
    if (newer.clearAll) {
      Clear();
      clearAll = true;
    }
    for (const auto& [key, slot] : newer.slots) {
      if (!slot.Pending()) continue;
      Slot& mine = For(key);
      mine.value.assign(slot.value);
      mine.set = slot.set;
      mine.deleted = slot.deleted;
    }
  }
  /// Exchanges everything with `other` (marks and room alike) without copying a value.
  void Swap(Changes& other) noexcept {
    slots.swap(other.slots);
    std::swap(count, other.count);
    std::swap(clearAll, other.clearAll);
  }
  /// Gives these a slot, with as much room as `other` has for it, for every key of `other`
  /// (none marked): a set that is written into later copies without growing. The room, not
  /// only the value written: a key given room in advance (Reserve) but not yet saved keeps it
  /// through the swaps of sets between the threads.
  void MakeRoomFor(const Changes& other) {
    for (const auto& [key, slot] : other.slots) {
      auto it = slots.find(key);
      if (it == slots.end()) it = slots.emplace(key, Slot{}).first;
      const std::size_t room = std::max(slot.value.size(), slot.value.capacity());
      if (it->second.value.capacity() < room) it->second.value.reserve(room);
    }
  }
};

/// A fixed ring of pointers between exactly one thread that pushes and one that pops; neither
/// side ever waits on the other. It never holds more than the sets there are, so it is never full.
namespace {
class SetRing {
 public:
  static constexpr unsigned kRoom = 8;  ///< a power of two, at least the number of sets
  bool Empty() const { return _tail.load(std::memory_order_acquire) == _head.load(std::memory_order_acquire); }
  void Push(Changes* set) {
    const unsigned head = _head.load(std::memory_order_relaxed);
    _items[head % kRoom] = set;
    _head.store(head + 1, std::memory_order_release);
  }
  Changes* Pop() {
    const unsigned tail = _tail.load(std::memory_order_relaxed);
    if (tail == _head.load(std::memory_order_acquire)) return nullptr;
    Changes* set = _items[tail % kRoom];
    _tail.store(tail + 1, std::memory_order_release);
    return set;
  }
  /// The sets in the ring, newest first (the pushing thread, while the popping one cannot pop).
  template <class F> void NewestFirst(F&& f) const {
    const unsigned tail = _tail.load(std::memory_order_acquire);
    for (unsigned at = _head.load(std::memory_order_relaxed); at != tail; --at)
      if (!f(*_items[(at - 1) % kRoom])) return;
  }

 private:
  Changes* _items[kRoom] = {};
  std::atomic<unsigned> _head{0};  ///< written by the pushing thread only
  std::atomic<unsigned> _tail{0};  ///< written by the popping thread only
};
}  // namespace

struct PrefStore::Impl {
  enum class Mode { Writable, ReadOnly, Memory };

  sqlite3* db = nullptr;
  /// The frame thread's own connection for reads of a writable store, so that a read never
  /// waits for the writer's statements on `db` (nor a checkpoint's hold on the write lock);
  /// null when it could not be opened (reads go through `db` then).
  sqlite3* reader = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  std::unique_ptr<Checkpointer> checkpointer;
  Mode mode = Mode::Memory;
  bool inUse = false;
  std::string lockKey;

  // --- the writer thread ---------------------------------------------------------------
  // A frame's batch is handed to the writer, which commits it with its own time: the frame
  // never waits for a commit, the file sync of a checkpoint, or the writer at all. The
  // hand-over is pointer work: the frame's set of changes goes into a ring and a spare set
  // (emptied by the writer, with room for every key) becomes the frame's; no lock is taken
  // and no value is copied on the frame thread. The writer takes every batch waiting, in the
  // order they were handed, merges them (the newest winning) into `writing` and commits that
  // in one transaction. What the writer holds is the same as pending was (a kill loses it;
  // the frame has ended by then). A write that failed keeps its changes in `writing`, under
  // whatever is handed after it, until the frame thread, having seen the failure and waited
  // out its pause, hands a batch again.
  static constexpr int kSets = 4;  ///< the frame's, and up to three batches with the writer
  static_assert(kSets <= static_cast<int>(SetRing::kRoom));
  Changes sets[kSets];
  Changes* pending = &sets[0];  ///< set since the last hand-over (the frame thread's)
  Changes* spare[kSets] = {&sets[1], &sets[2], &sets[3]};  ///< the frame thread's, for the next hand-over
  int spares = kSets - 1;
  Changes writing;  ///< the writer's next or failed write (changed only under m, read by the writer)

  std::thread writer;
  /// Taken by the writer while it takes batches from `handed` or changes `writing`, and by a
  /// read of the frame thread that looks into them (Get); a hand-over never takes it.
  std::mutex m;
  SetRing handed;                         ///< frame thread -> writer, in the order handed
  SetRing returned;                       ///< writer -> frame thread: emptied sets
  std::atomic<unsigned> wakeups{0};       ///< bumped to wake the writer (a batch, or stop)
  std::atomic<unsigned> done{0};          ///< batches the writer has finished with
  std::atomic<bool> holding{false};       ///< the writer keeps changes a write could not store
  std::atomic<std::uint64_t> result{0};   ///< (number of the last write << 1) | it succeeded
  std::atomic<bool> stopWriter{false};
  unsigned handedCount = 0;               ///< batches handed (the frame thread's)
  std::uint64_t collected = 0;            ///< the last write's number the frame thread has taken
  HandoverStats stats;                    ///< the frame thread's

  void StartWriter() {
    stopWriter = false;
    writer = std::thread([this] { RunWriter(); });
  }
  void StopWriter() {
    if (!writer.joinable()) return;
    stopWriter.store(true);
    wakeups.fetch_add(1, std::memory_order_release);
    wakeups.notify_one();
    writer.join();
  }
  void RunWriter() {
    GiveWayToTheFrame();
    std::uint64_t writes = 0;    // numbered from 1
    std::uint64_t failedAt = 0;  // the failed write whose changes `writing` keeps, or 0
    for (;;) {
      const unsigned woken = wakeups.load(std::memory_order_acquire);
      Changes* taken[kSets];
      int count = 0;
      std::uint64_t seen = 0;  // the newest write result the frame thread had taken when handing
      {
        std::lock_guard lk(m);
        if (PrefStore::TakeHook hook = g_takeHook.load(); hook && !handed.Empty()) hook(g_takeHookContext);
        while (Changes* set = handed.Pop()) {
          if (!writing.Any()) writing.Swap(*set);  // nothing older to keep: no copy
          else writing.MergeNewer(*set);
          seen = std::max(seen, set->seen);
          taken[count++] = set;
        }
      }
      for (int i = 0; i < count; ++i) {  // popped: no read of the frame thread looks at them now
        taken[i]->ClearMarks();
        taken[i]->MakeRoomFor(writing);
        returned.Push(taken[i]);
      }
      if (count == 0) {
        if (stopWriter.load()) break;  // what is left is the frame thread's (its last flush)
        wakeups.wait(woken);
        continue;
      }
      // After a failure the frame thread owns the pause: the kept changes are written again
      // only with a batch it handed once it knew of the failure.
      if (writing.Any() && (failedAt == 0 || seen >= failedAt)) {
        if (g_writerHook) g_writerHook(true, g_writerHookContext);
        const bool ok = WritePending(writing);
        if (g_writerHook) g_writerHook(false, g_writerHookContext);
        ++writes;
        failedAt = ok ? 0 : writes;
        if (ok) {
          std::lock_guard lk(m);
          writing.ClearMarks();
        }
        result.store(writes << 1 | (ok ? 1u : 0u), std::memory_order_release);
      }
      holding.store(writing.Any(), std::memory_order_release);
      done.fetch_add(static_cast<unsigned>(count), std::memory_order_release);
      done.notify_all();
    }
  }

  /// Takes back the sets the writer has emptied.
  void TakeReturned() {
    while (Changes* set = returned.Pop()) spare[spares++] = set;
  }
  /// Hands the frame's changes to the writer and takes a spare set for the next ones: no lock,
  /// no copy, never a wait. False when every set is still with the writer (its disk is that far
  /// behind): the changes stay and go with the next frame's.
  bool Handover() {
    TakeReturned();
    if (spares == 0) {
      ++stats.deferred;
      return false;
    }
    pending->seen = collected;
    handed.Push(pending);
    ++handedCount;
    ++stats.handovers;
    pending = spare[--spares];
    wakeups.fetch_add(1, std::memory_order_release);
    wakeups.notify_one();
    return true;
  }
  /// Makes room for `key` in the frame thread's sets when this is its first save (or a longer
  /// value), so that later saves of it copy into room made here; the writer gives every set it
  /// empties room for every key it has written.
  void Prepare(std::string_view key, std::size_t size) {
    auto it = pending->slots.find(key);
    if (it != pending->slots.end() && it->second.value.capacity() >= size) return;
    RoomInEverySetAtHand(key, size);
  }
  /// Room for `key` in the pending set and in every spare one the writer has given back.
  void RoomInEverySetAtHand(std::string_view key, std::size_t size) {
    TakeReturned();
    for (int i = -1; i < spares; ++i) {
      Changes* c = i < 0 ? pending : spare[i];
      auto at = c->slots.find(key);
      if (at == c->slots.end()) at = c->slots.emplace(std::string(key), Changes::Slot{}).first;
      at->second.value.reserve(size);
    }
  }
  /// Takes `m` for a read of the frame thread, counting a wait when the writer holds it.
  void LockForRead(std::unique_lock<std::mutex>& lk) {
    if (lk.try_lock()) return;
    const auto t0 = std::chrono::steady_clock::now();
    lk.lock();
    ++stats.lockWaits;
    stats.lockWaitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }

  ~Impl() {
    StopWriter();
    Close();
    FolderLocks::Get().Release(lockKey);
  }

  void Close() {
    StopWriter();
    for (sqlite3_stmt** s : {&get, &upsert, &remove, &removeAll, &begin, &commit, &rollback}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (reader) sqlite3_close_v2(reader);
    reader = nullptr;
    if (db) sqlite3_wal_hook(db, nullptr, nullptr);
    checkpointer.reset();  // joined before the last connection closes
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  static constexpr const char* kGet = "SELECT value FROM prefs WHERE key = ?1";

  /// Result of trying to open one file as the store.
  enum class Open { Ok, Damaged, ReadOnly, Failed };

  Open TryWritable(const std::string& path, std::string* why) {
    Close();
    // Full mutex: the writer thread and the frame thread's reads share this connection.
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      Close();
      return (rc & 0xff) == SQLITE_READONLY ? Open::ReadOnly : Open::Failed;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {  // opened, but the file refused writing
      *why = "the file is read-only";
      Close();
      return Open::ReadOnly;
    }
    sqlite3_busy_handler(db, BusyWait, nullptr);
    auto classify = [&](int code) {
      *why = sqlite3_errmsg(db);
      int primary = code & 0xff;
      if (primary == SQLITE_READONLY) return Open::ReadOnly;
      // Only a file that SQLite itself calls damaged (or a foreign schema) is moved aside; a
      // locked or unreadable file is left alone so that nothing is lost by mistake.
      return (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR) ? Open::Damaged
                                                                                                : Open::Failed;
    };
    // journal_mode reads the header first: a file that is not a database fails right here.
    std::string journal;
    if (!QueryText("PRAGMA journal_mode=WAL", &journal, &rc)) return classify(rc);
    if (journal != "wal") {
      *why = "cannot switch the journal to WAL (mode " + journal + ")";
      return Open::Failed;
    }
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
      return classify(rc);
    std::string check;
    if (!QueryText("PRAGMA quick_check", &check, &rc)) return classify(rc);
    if (check != "ok") {
      *why = "integrity check failed: " + check;
      return Open::Damaged;
    }
    rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)", nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) return classify(rc);
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&remove, "DELETE FROM prefs WHERE key = ?1"},
        {&removeAll, "DELETE FROM prefs"},
        {&begin, "BEGIN IMMEDIATE"},  // takes the write lock at once: a flush never fails half-way on it
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
    };
    for (auto& [stmt, sql] : statements)
      if ((rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr)) != SQLITE_OK)
        return classify(rc);
    // Reads: a connection of their own where one opens (WAL readers never wait for the writer).
    if (sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK) {
      sqlite3_busy_handler(reader, BusyWait, nullptr);
    } else {
      sqlite3_close_v2(reader);
      reader = nullptr;
    }
    if (reader && sqlite3_prepare_v3(reader, kGet, -1, SQLITE_PREPARE_PERSISTENT, &get, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(reader);
      reader = nullptr;
    }
    if (!reader && (rc = sqlite3_prepare_v3(db, kGet, -1, SQLITE_PREPARE_PERSISTENT, &get, nullptr)) != SQLITE_OK)
      return classify(rc);
    // No automatic checkpoint on this connection (the hook replaces it): the thread does them.
    checkpointer = std::make_unique<Checkpointer>(path);
    sqlite3_wal_hook(db, OnWalCommit, checkpointer.get());
    mode = Mode::Writable;
    StartWriter();
    return Open::Ok;
  }

  /// Opens an existing file for reading only: first as it is (a WAL left by a crash is read
  /// too), then, when the folder does not allow even that, as an unchanging file.
  bool TryReadOnly(const std::string& path, std::string* why) {
    for (const char* query : {"mode=ro", "immutable=1"}) {
      Close();
      int rc = sqlite3_open_v2(Uri(path, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                               nullptr);
      if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        rc = sqlite3_prepare_v3(db, kGet, -1, SQLITE_PREPARE_PERSISTENT, &get, nullptr);
        if (rc == SQLITE_OK) {
          std::string ignored;
          if (QueryText("SELECT count(*) FROM prefs", &ignored, &rc)) {
            mode = Mode::ReadOnly;
            return true;
          }
        }
      }
      *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    Close();
    return false;
  }

  bool QueryText(const char* sql, std::string* out, int* rc) {
    sqlite3_stmt* s = nullptr;
    *rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (*rc != SQLITE_OK) return false;
    *rc = sqlite3_step(s);
    bool ok = *rc == SQLITE_ROW || *rc == SQLITE_DONE;
    if (*rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s, 0);
      *out = t ? reinterpret_cast<const char*>(t) : "";
    }
    if (ok) *rc = SQLITE_OK;
    sqlite3_finalize(s);
    return ok;
  }

  bool Run(sqlite3_stmt* s) {
    if (g_fault && g_fault(++g_statements, g_faultContext)) {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
      faulted = true;
      return false;
    }
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }

  static void Bind(sqlite3_stmt* s, int index, std::string_view text) {
    // A zero-length view may carry a null pointer, which SQLite would store as NULL. Static:
    // every statement is stepped and reset while the text it was given still lives, so
    // SQLite need not copy it.
    sqlite3_bind_text(s, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }

  /// Writes `changes` in one transaction; false (nothing written) on failure. On the writer
  /// thread.
  bool WritePending(const Changes& changes) {
    const char* failed = nullptr;
    if (!Run(begin)) {
      failed = "begin";
    } else {
      bool ok = !changes.clearAll || Run(removeAll);
      for (auto it = changes.slots.begin(); ok && it != changes.slots.end(); ++it) {
        if (!it->second.Pending()) continue;
        sqlite3_stmt* s = it->second.set ? upsert : remove;
        Bind(s, 1, it->first);
        if (it->second.set) Bind(s, 2, it->second.value);
        ok = Run(s);
      }
      if (ok && Run(commit)) return true;
      failed = ok ? "commit" : "write";
    }
    Failed(failed);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // The log may be what fills the disk: copy it into the file and cut it back, so that space
    // comes back for the next try (busy readers only make this do less).
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return false;
  }

  void Report(const char* what) const {
    std::fprintf(stderr, "prefs: %s failed: %s\n", what, db ? sqlite3_errmsg(db) : "no database");
  }

  void Failed(const char* what) {
    lastError = faulted ? "disk full (a test's fault)" : (db ? sqlite3_errmsg(db) : "no database");
    faulted = false;
    lastWhat = what;
  }

  bool faulted = false;
  std::string lastError;
  const char* lastWhat = "";
};

// --- PrefStore ----------------------------------------------------------------------------

bool PrefStore::GiveSqliteItsMemory() { return InstallSqliteArena(kSqliteArenaBytes); }

PrefStore::PrefStore(const std::string& dataDir) : _impl(std::make_unique<Impl>()) {
  GiveSqliteItsMemory();  // before any connection starts SQLite
  _folder = dataDir.empty() ? "." : dataDir;
  _path = (fs::path(_folder) / kFileName).string();
  std::error_code ec;
  if (!fs::is_directory(_folder, ec)) {
    SayProblem("prefs: cannot use " + _path + " (the data folder " + _folder +
               " is not a folder); progress of this run is kept in memory only");
    return;
  }
  // The lock comes first: nothing of a folder another copy is using is touched.
  if (FolderLocks::Get().Acquire(_folder, &_impl->lockKey) == FolderLocks::Result::InUse) {
    _impl->inUse = true;
    std::string why;
    const bool read = fs::exists(_path, ec) && _impl->TryReadOnly(_path, &why);
    // Not printed: the caller decides whether to go on (the game refuses to start).
    _problem = "the data folder " + _folder + " is in use by another running copy of the game; " +
               (read ? "its store is open read-only and nothing can be saved" : "nothing can be read or saved there");
    return;
  }
  if (std::string link; LinkedStore(_path, &link)) {
    SayProblem("prefs: " + link + " is a symbolic link; the game does not follow links out of its data folder, so "
               "progress of this run is kept in memory only (remove the link to save again)");
    return;
  }
  std::string why;
  Impl::Open result = Impl::Open::ReadOnly;
  if (Writable(_folder, _path, &why)) result = _impl->TryWritable(_path, &why);
  if (result == Impl::Open::Damaged) {
    _movedAside = MoveAside(_path);
    if (!_movedAside.empty()) {
      SayProblem("prefs: " + _path + " was not a readable store (" + why + "); moved it to " + _movedAside +
                 " and started a fresh one");
      FolderLocks::Get().RelockStore(_impl->lockKey);  // the lock went with the moved file
      result = _impl->TryWritable(_path, &why);
    }
  }
  if (result == Impl::Open::Ok) return;
  if (result == Impl::Open::ReadOnly) {
    if (!fs::exists(_path, ec)) {
      SayProblem("prefs: the data folder " + _folder + " cannot be written (" + why +
                 "); nothing is stored there and progress of this run cannot be saved");
      return;
    }
    std::string readWhy;
    if (_impl->TryReadOnly(_path, &readWhy)) {
      SayProblem("prefs: " + _path + " cannot be written (" + why +
                 "); the stored progress is read, but progress of this run cannot be saved");
      return;
    }
    why += "; reading: " + readWhy;
  } else if (std::error_code sz; fs::exists(_path, ec) && fs::file_size(_path, sz) > 0 && !sz) {
    // Writing failed for another reason (a full disk): what is stored is still read, and
    // nothing of it is overwritten by a fresh game.
    std::string readWhy;
    if (_impl->TryReadOnly(_path, &readWhy)) {
      SayProblem("prefs: " + _path + " cannot be opened for writing (" + why +
                 "); the stored progress is read, but progress of this run cannot be saved");
      return;
    }
  }
  _impl->Close();
  SayProblem("prefs: cannot use " + _path + " (" + why + "); progress of this run is kept in memory only");
}

PrefStore::~PrefStore() {
  if (!_impl) return;
  _batch = false;
  WaitForWrites();
  _retryAt = 0;  // the last chance: no pause
  Flush();       // takes back what the writer holds and writes all of it here
  _impl->StopWriter();
}

void PrefStore::SayProblem(std::string line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  _problem = std::move(line);
}

bool PrefStore::CanSave() const { return _impl->mode == Impl::Mode::Writable; }

bool PrefStore::InUse() const { return _impl->inUse; }

std::optional<std::string> PrefStore::Get(std::string_view key) {
  // Newest first: set in this frame, handed to the writer, being written, stored.
  bool cleared = _impl->pending->clearAll;
  const Changes::Slot* slot = _impl->pending->Find(key);
  std::unique_lock lk(_impl->m, std::defer_lock);
  std::optional<std::string> out;
  if (!slot && !cleared && _impl->writer.joinable()) {
    _impl->LockForRead(lk);  // the writer takes no batch and changes nothing it holds meanwhile
    _impl->handed.NewestFirst([&](const Changes& set) {
      slot = set.Find(key);
      cleared = set.clearAll;
      return !slot && !cleared;
    });
    if (!slot && !cleared) {
      slot = _impl->writing.Find(key);
      cleared = _impl->writing.clearAll;
    }
    if (slot && !slot->deleted) out = slot->value;
    // Not held for the stored value: nothing the writer still holds names the key, and only
    // this thread hands it more.
    lk.unlock();
  } else if (slot && !slot->deleted) {
    out = slot->value;
  }
  if (slot || cleared) return out;
  sqlite3_stmt* s = _impl->get;
  if (!s) return std::nullopt;
  // When the read shares the writer's connection (no reader of its own), its calls and this
  // read's step, column and reset do not interleave (a failed write's rollback would otherwise
  // abort the read half-way); the frame thread's own reader is never contended.
  sqlite3_mutex* connection = sqlite3_db_mutex(sqlite3_db_handle(s));
  sqlite3_mutex_enter(connection);
  struct Leave {
    sqlite3_mutex* m;
    ~Leave() { sqlite3_mutex_leave(m); }
  } leave{connection};
  Impl::Bind(s, 1, key);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    int n = sqlite3_column_bytes(s, 0);
    out.emplace(t ? t : "", t ? static_cast<std::size_t>(n) : 0u);
  } else if (rc != SQLITE_DONE) {
    _impl->Report("read");
  }
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return out;
}

bool PrefStore::HasKey(std::string_view key) { return Get(key).has_value(); }

void PrefStore::Set(std::string_view key, std::string_view value) {
  _impl->Prepare(key, value.size());
  Changes::Slot& slot = _impl->pending->For(key);
  slot.value.assign(value);
  slot.set = true;
  slot.deleted = false;
}

void PrefStore::Reserve(std::string_view key, std::size_t bytes) { _impl->Prepare(key, bytes); }

void PrefStore::DeleteKey(std::string_view key) {
  Changes::Slot& slot = _impl->pending->For(key);
  slot.set = false;
  slot.deleted = true;
}

void PrefStore::DeleteAll() {
  _impl->pending->Clear();
  _impl->pending->clearAll = true;
}

bool PrefStore::HasPending() const {
  if (_impl->pending->Any()) return true;
  if (!_impl->writer.joinable()) return false;
  return _impl->done.load(std::memory_order_acquire) != _impl->handedCount ||
         _impl->holding.load(std::memory_order_acquire);
}

PrefStore::HandoverStats PrefStore::Handovers() const { return _impl->stats; }

void PrefStore::TakeResult(bool ok) {
  const double now = Now();
  if (!ok) {
    ++_failedWrites;
    _retryPause = _failing ? std::min(_retryPause * 2, kRetryMaxSeconds) : kRetryFirstSeconds;
    _retryAt = now + _retryPause;
    if (!_failing)  // once per spell of failures, not once per frame
      std::fprintf(stderr,
                   "prefs: %s to %s failed: %s; progress is not being saved, trying again every %g to %g seconds\n",
                   _impl->lastWhat, _path.c_str(), _impl->lastError.c_str(), kRetryFirstSeconds, kRetryMaxSeconds);
    _failing = true;
    return;
  }
  if (_failing) std::fprintf(stderr, "prefs: saving to %s works again after %d failed writes\n", _path.c_str(), _failedWrites);
  _failing = false;
  _failedWrites = 0;
  _retryPause = 0;
}

void PrefStore::CollectWrite() {
  if (!_impl->writer.joinable()) return;
  const std::uint64_t result = _impl->result.load(std::memory_order_acquire);
  if (result >> 1 == _impl->collected) return;
  _impl->collected = result >> 1;
  TakeResult((result & 1) != 0);
}

void PrefStore::WaitForWrites() {
  if (!_impl->writer.joinable()) return;
  for (unsigned done; (done = _impl->done.load(std::memory_order_acquire)) != _impl->handedCount;)
    _impl->done.wait(done);
  CollectWrite();
}

void PrefStore::Flush() {
  if (_batch) {
    _flushWanted = true;
    return;
  }
  _flushWanted = false;
  _handoverOwed = false;
  // Outside a frame the write is waited for: what the writer holds is written first or
  // together with what is pending, in one transaction.
  WaitForWrites();
  if (HasPending()) ++_flushes;
  if (!CanSave() || !HasPending()) return;
  if (_failing && Now() < _retryAt) return;  // still pausing after a failure: kept for the next try
  // On failure everything stays with the writer, so the next try writes all of it. Every set
  // is back from the writer now, so the hand-over finds a spare.
  _impl->Handover();
  WaitForWrites();
}

void PrefStore::WriteNow() {
  const bool batch = _batch;
  _batch = false;
  Flush();
  _batch = batch;
}

void PrefStore::CommitBatch() {
  _batch = false;
  if (!_impl->writer.joinable()) {  // nothing can be written, or no writer: as a flush
    if (_flushWanted || (_failing && HasPending() && Now() >= _retryAt)) Flush();
    return;
  }
  CollectWrite();
  const bool retryDue = _failing && Now() >= _retryAt;
  if (!_flushWanted && !_handoverOwed && !(retryDue && HasPending())) return;
  if ((_flushWanted || retryDue) && _impl->pending->Any()) ++_flushes;
  _flushWanted = false;
  if (_failing && !retryDue) return;  // still pausing after a failure: kept for the next try
  if (!_impl->pending->Any() && !retryDue) {  // the owed changes went with a flush meanwhile
    _handoverOwed = false;
    return;
  }
  // The handover: the frame's set goes to the writer (a retry may hand an empty one, to have
  // what the writer keeps written again). No lock, no copy: it never waits for the writer.
  _handoverOwed = !_impl->Handover();
}

void PrefStore::SetWriteFaultForTests(WriteFault fault, void* context) {
  g_fault = fault;
  g_faultContext = context;
}

void PrefStore::SetWriterHookForTests(WriterHook hook, void* context) {
  g_writerHook = hook;
  g_writerHookContext = context;
}

void PrefStore::SetTakeHookForTests(TakeHook hook, void* context) {
  g_takeHookContext = context;
  g_takeHook.store(hook);
}

void PrefStore::SetClockForTests(Clock clock, void* context) {
  g_clock = clock;
  g_clockContext = context;
}

PrefStore& PrefStore::OpenShared(const std::string& dataDir) {
  g_shared.reset();
  g_shared = std::make_unique<PrefStore>(dataDir);
  return *g_shared;
}

PrefStore* PrefStore::Shared() { return g_shared.get(); }

void PrefStore::CloseShared() { g_shared.reset(); }

}  // namespace Engine
