#pragma once
// The preference store: one SQLite file `prefs.sqlite` in the data folder holding string
// values by string key.
//
// Writing. Set and DeleteKey are kept in memory (and read back at once) until Flush, which
// writes them all in one short transaction. No write transaction stays open between flushes,
// so a second handle on the same file (in this process) writes without waiting. The journal
// is WAL, so a process killed at any moment loses at most what was set since the last flush
// and never leaves a damaged file behind.
//
// Checkpoints. The main connection never copies the WAL back into the file itself; a
// background thread with its own connection does, once the WAL has grown past
// kCheckpointPages, so a flush costs only its commit.
//
// Reads. Get answers from what is set, then from what the writer still holds, then from the
// file through a read-only connection of its own, so a read never waits for the writer's
// statements or for the file's write lock (a WAL reader is not held up by writers).
//
// The data folder. While any store of this process is open on a folder, the process holds an
// flock on `<folder>/prefs.lock`; a store opened on a folder that another running process holds
// is read-only (InUse(); nothing is printed, the caller decides whether to go on). A store
// whose folder or file cannot be written reads what is stored and keeps what is set in memory
// (CanSave() false). Each such case prints one line on stderr, kept in Problem(). The store
// file itself is flocked too, so a second copy is kept out even when `prefs.lock` was deleted
// under the first. Neither the lock nor the store is opened through a symbolic link: a
// `prefs.sqlite` that is a link is refused (the run keeps its values in memory).
//
// Batches. Between BeginBatch and CommitBatch (the game brackets each frame with them) a Flush
// only asks for one; CommitBatch hands everything asked for to the writer thread, which writes
// it in one transaction, so what a frame saves reaches the file all together or not at all.
// The frame never waits for the writer: the hand-over gives the frame's set of changes to the
// writer and takes a spare one (emptied by the writer, with room for every key) in its place,
// through rings of pointers, so no lock is taken and no value copied. Batches reach the file in
// the order they were handed (those handed while the writer is busy are merged by the writer,
// the newest winning, into one transaction). A kill loses what the writer had not committed
// yet, which is at most what changed since the last commit could start: the last frame's
// changes, or a few frames' while a commit waits on the disk (with every spare set still with
// the writer, a frame's changes go with the next frame's). A Flush outside a batch (boot, a
// scene load, the store's close) hands over and waits until the file holds it; a clean exit
// flushes all. The writer and checkpoint threads run at a lower priority than the frame, so
// that on a shared core the frame runs first.
//
// A write that fails (a full disk) keeps everything pending, checkpoints the log (which may
// hand space back), and is tried again with a growing pause (kRetryFirstSeconds doubling up
// to kRetryMaxSeconds); the first success writes the whole pending state. NotSaving() tells the
// game to say so on screen.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class PrefStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite";
  static constexpr const char* kLockFileName = "prefs.lock";
  static constexpr int kCheckpointPages = 1000;  ///< WAL pages after a commit that ask for a checkpoint
  static constexpr double kRetryFirstSeconds = 1.0;  ///< pause after a failed write before the next try
  static constexpr double kRetryMaxSeconds = 30.0;   ///< the pause doubles up to this
  /// SQLite's own memory (platform/store/sqlite_memory.h): its page caches, statements and
  /// the room each step takes come from an arena of this size instead of the system heap, so
  /// a commit in play allocates nothing there. The three connections (writer, reader,
  /// checkpoint) carve about 600 KiB of it at most, most of it their page caches' first room,
  /// whether over an hour and a half of play or twenty thousand saves back to back: this is
  /// over three times that, for a store that grows. Only the pages used are ever taken from
  /// the system; blocks beyond it come from malloc.
  static constexpr std::size_t kSqliteArenaBytes = 2u << 20;

  /// Gives SQLite its arena (kSqliteArenaBytes) if nothing has started SQLite yet; the store
  /// does it before it opens its first connection. Anything else in the process that opens an
  /// SQLite file first calls it too. True when SQLite allocates from the arena.
  static bool GiveSqliteItsMemory();

  /// Opens (or creates) `<dataDir>/prefs.sqlite`. A writable file that is not a readable store
  /// is moved aside as `prefs.sqlite.damaged-<timestamp>` and a fresh one is created. A folder
  /// held by another process, or a folder or file that cannot be written, gives a store that
  /// reads what is stored and cannot save. When nothing can be opened at all, the values are
  /// kept in memory for this run. Each of these cases says so in one line on stderr.
  explicit PrefStore(const std::string& dataDir);
  ~PrefStore();  ///< commits what was set, stops the checkpoint thread and closes the file
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  bool HasKey(std::string_view key);
  std::optional<std::string> Get(std::string_view key);
  void Set(std::string_view key, std::string_view value);
  /// Makes room for a value of `bytes` under the key in every set of changes, so that a Set of
  /// it up to that size allocates nothing (a key set for the first time in play included).
  void Reserve(std::string_view key, std::size_t bytes);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  /// Writes everything set since the last flush in one transaction. When the store cannot
  /// save, or the write fails, the values stay in memory (a failed write is tried again with
  /// everything at the next flush).
  void Flush();
  /// Flushes that had something to write, whether or not the file could take it (for tests
  /// and benchmarks that tell a frame that saved from one that did not).
  std::uint64_t FlushCount() const { return _flushes; }

  /// Writes everything set, with whatever the writer still holds, at once on this thread, even
  /// inside a batch (which stays open): for the app going to the background, where the system
  /// may end the process at any moment. Call it between frames, never half-way through one.
  void WriteNow();

  /// From now until CommitBatch a Flush only asks for a write.
  void BeginBatch() { _batch = true; }
  /// Ends the batch: hands what was set, if a flush was asked for in it (or when an earlier
  /// failed write is due to be tried again), to the writer thread, which writes it in one
  /// transaction. It never waits for a write: the frame goes on while the writer commits.
  void CommitBatch();
  /// Waits until the writer has written what it was handed and takes its result (NotSaving,
  /// FailedWrites): for tests and for callers that must know the file holds it.
  void WaitForWrites();

  /// Progress set in this run does not reach the file: the store cannot save at all, or its
  /// last write failed (until one succeeds).
  bool NotSaving() const { return !CanSave() || _failing; }
  /// True the first time it is asked while NotSaving() holds, false ever after: the game tells
  /// the player once per run.
  bool TakeNotSavingNotice() {
    if (_noticeTaken || !NotSaving()) return false;
    _noticeTaken = true;
    return true;
  }
  /// Writes that failed in a row (0 once one succeeds).
  int FailedWrites() const { return _failedWrites; }
  /// Values set and not yet written to the file (kept here, or held by the writer).
  bool HasPending() const;

  /// How the frame thread fared handing its batches over (benchmarks report it). A hand-over
  /// takes no lock and copies nothing; the writer's lock is taken on the frame thread only by a
  /// read (Get) of a key the writer may still hold, and counted when that read had to wait.
  struct HandoverStats {
    std::uint64_t handovers = 0;  ///< batches handed to the writer
    std::uint64_t deferred = 0;   ///< hand-overs put off to the next frame: every set was with the writer
    std::uint64_t lockWaits = 0;  ///< reads that found the writer's lock taken and waited for it
    double lockWaitSeconds = 0;   ///< how long those waits took in all
  };
  HandoverStats Handovers() const;

  /// Tests: called before each statement of a write (the begin, each key, the commit) with its
  /// number counted over the process; returning true makes that statement fail as a full disk
  /// would. Null removes it.
  using WriteFault = bool (*)(long statement, void* context);
  static void SetWriteFaultForTests(WriteFault fault, void* context = nullptr);
  /// Tests: called on the writer thread as it starts (true) and ends (false) each write, and
  /// on the checkpoint thread around each checkpoint, so that an allocation count can tell
  /// the library's commit and checkpoint from the game's own work.
  using WriterHook = void (*)(bool entering, void* context);
  static void SetWriterHookForTests(WriterHook hook, void* context = nullptr);
  /// Tests: called on the writer thread while it holds its lock to take the batches handed to
  /// it (the one moment it holds it for longer than a read of the frame thread would); a test
  /// may stall it there to show that a hand-over does not wait for it. Null removes it.
  using TakeHook = void (*)(void* context);
  static void SetTakeHookForTests(TakeHook hook, void* context = nullptr);
  /// Tests: the clock the retry pause is measured on (seconds); null restores the real one.
  using Clock = double (*)(void* context);
  static void SetClockForTests(Clock clock, void* context = nullptr);

  const std::string& Path() const { return _path; }
  const std::string& Folder() const { return _folder; }
  /// Whether a flush reaches the file.
  bool CanSave() const;
  /// Another running process holds the data folder; the store is read-only.
  bool InUse() const;
  /// What stood in the way of a writable store at open (the line printed then, except for
  /// InUse), or empty.
  const std::string& Problem() const { return _problem; }
  /// Where a damaged file was moved at open, or empty.
  const std::string& MovedAsidePath() const { return _movedAside; }

  // --- the process-wide store the game uses --------------------------------------
  /// Opens the shared store in `dataDir`, closing (and flushing) a previous one.
  static PrefStore& OpenShared(const std::string& dataDir);
  /// The shared store, or nullptr when none is open.
  static PrefStore* Shared();
  static void CloseShared();

 private:
  struct Impl;
  void SayProblem(std::string line);
  void TakeResult(bool ok);  ///< a write's outcome: the failure spell, its pause and its lines
  void CollectWrite();       ///< takes the writer's last result, if one came

  std::unique_ptr<Impl> _impl;
  std::string _folder;
  std::string _path;
  std::string _movedAside;
  std::string _problem;
  std::uint64_t _flushes = 0;
  bool _batch = false;
  bool _flushWanted = false;
  bool _handoverOwed = false;  ///< a batch could not be handed over (no spare set): it goes next frame
  bool _failing = false;
  bool _noticeTaken = false;
  int _failedWrites = 0;
  double _retryAt = 0;     ///< clock seconds before which a failed write is not tried again
  double _retryPause = 0;  ///< the pause taken after the last failure
};

}  // namespace Engine
