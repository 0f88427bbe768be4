#include "platform/store/pref_store.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/prefstore-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  std::string dir;
};

/// Runs `body` in a forked child; the child signals readiness on a pipe and is killed later.
class Holder {
 public:
  explicit Holder(std::function<void()> body) {
    int fd[2];
    if (pipe(fd) != 0) return;
    _pid = fork();
    if (_pid == 0) {
      close(fd[0]);
      body();
      char ok = 1;
      if (write(fd[1], &ok, 1) != 1) _exit(3);
      for (;;) pause();
    }
    close(fd[1]);
    char ok = 0;
    _ready = read(fd[0], &ok, 1) == 1;
    close(fd[0]);
  }
  ~Holder() { Kill(); }
  bool Ready() const { return _ready; }
  void Kill() {
    if (_pid <= 0) return;
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    _pid = -1;
  }

 private:
  pid_t _pid = -1;
  bool _ready = false;
};

/// Runs `body` where file permissions apply: as root (who may write anything) in a child
/// that has become an unprivileged user. Failures in the child fail the test.
void WithoutPrivileges(const std::function<void()>& body) {
  if (geteuid() != 0) return body();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const gid_t nogroup = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(65534) != 0) _exit(4);
    body();
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the failures the unprivileged child printed above";
}

TEST_F(PrefStoreTest, FlushedValuesSurviveReopening) {
  {
    Engine::PrefStore store(dir);
    EXPECT_TRUE(store.CanSave());
    EXPECT_FALSE(store.HasKey("a"));
    store.Set("a", "1");
    store.Set("a", "2");  // an upsert, not a second row
    store.Set("empty", "");
    EXPECT_EQ(store.Get("a"), "2");  // visible before the flush
    store.Flush();
  }
  Engine::PrefStore store(dir);
  EXPECT_TRUE(fs::exists(fs::path(dir) / "prefs.sqlite"));
  EXPECT_EQ(store.Get("a"), "2");
  EXPECT_EQ(store.Get("empty"), "");
  EXPECT_EQ(store.Get("missing"), std::nullopt);
}

TEST_F(PrefStoreTest, KeysAndValuesAreStoredVerbatimWhateverTheyContain) {
  const std::string key = "x'); DROP TABLE prefs; --";
  const std::string value = "quote ' double \" nul-free unicode \xC3\xA9 and newline\n";
  {
    Engine::PrefStore store(dir);
    store.Set(key, value);
    store.Set("other", "kept");
    store.Flush();
  }
  Engine::PrefStore store(dir);
  EXPECT_EQ(store.Get(key), value);
  EXPECT_EQ(store.Get("other"), "kept");
}

TEST_F(PrefStoreTest, DeletingOneKeyOrAllKeysIsDurableAfterFlush) {
  {
    Engine::PrefStore store(dir);
    store.Set("a", "1");
    store.Set("b", "2");
    store.Set("c", "3");
    store.DeleteKey("a");
    store.Flush();
    EXPECT_FALSE(store.HasKey("a"));
  }
  {
    Engine::PrefStore store(dir);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    store.DeleteAll();
    store.Flush();
  }
  Engine::PrefStore store(dir);
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_FALSE(store.HasKey("c"));
}

TEST_F(PrefStoreTest, AFileThatIsNotADatabaseIsMovedAsideAndAFreshStoreStarts) {
  const fs::path file = fs::path(dir) / "prefs.sqlite";
  { std::ofstream(file) << "this is not a database, just some text that was left here"; }
  testing::internal::CaptureStderr();
  Engine::PrefStore store(dir);
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_FALSE(store.MovedAsidePath().empty());
  EXPECT_NE(store.MovedAsidePath().find("prefs.sqlite.damaged-"), std::string::npos);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("moved"), std::string::npos);
  // The damaged bytes are kept, and the new store works.
  std::ifstream kept(store.MovedAsidePath());
  std::stringstream ss;
  ss << kept.rdbuf();
  EXPECT_EQ(ss.str(), "this is not a database, just some text that was left here");
  EXPECT_TRUE(store.CanSave());
  store.Set("k", "v");
  store.Flush();
  EXPECT_EQ(store.Get("k"), "v");
}

TEST_F(PrefStoreTest, AnUnusableFolderKeepsValuesInMemoryForTheRun) {
  const fs::path notADir = fs::path(dir) / "plain-file";
  { std::ofstream(notADir) << "x"; }
  testing::internal::CaptureStderr();
  Engine::PrefStore store(notADir.string());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(store.CanSave());
  EXPECT_FALSE(err.empty());
  store.Set("k", "v");
  store.Flush();
  EXPECT_EQ(store.Get("k"), "v");
}

TEST_F(PrefStoreTest, AProcessKilledAfterAFlushLosesNothingThatWasFlushed) {
  int pipeFd[2];
  ASSERT_EQ(pipe(pipeFd), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFd[0]);
    Engine::PrefStore store(dir);
    for (int i = 0; i < 50; ++i) store.Set("flushed" + std::to_string(i), std::string(200, 'a' + i % 26));
    store.Flush();
    store.Set("unflushed", "lost");
    char ok = 1;
    if (write(pipeFd[1], &ok, 1) != 1) _exit(3);
    // Keep writing without flushing until the parent kills us mid-transaction.
    for (long i = 0;; ++i) store.Set("busy" + std::to_string(i % 100), std::to_string(i));
  }
  close(pipeFd[1]);
  char ok = 0;
  ASSERT_EQ(read(pipeFd[0], &ok, 1), 1);
  close(pipeFd[0]);
  usleep(20000);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  Engine::PrefStore store(dir);
  EXPECT_TRUE(store.MovedAsidePath().empty());
  for (int i = 0; i < 50; ++i) EXPECT_EQ(store.Get("flushed" + std::to_string(i)), std::string(200, 'a' + i % 26));
  EXPECT_FALSE(store.HasKey("unflushed"));
  EXPECT_FALSE(store.HasKey("busy0"));
}

TEST_F(PrefStoreTest, TwoHandlesOnOneFileBothKeepTheirWrites) {
  {
    Engine::PrefStore first(dir);
    Engine::PrefStore second(dir);
    EXPECT_TRUE(first.CanSave());
    EXPECT_TRUE(second.CanSave());
    first.Set("first", "1");  // set and not yet flushed: holds nothing the second one waits for
    second.Set("second", "2");
    second.Flush();
    first.Set("first", "one");
    first.Flush();
    EXPECT_EQ(second.Get("first"), "one");
    EXPECT_EQ(first.Get("second"), "2");
    second.Set("late", "3");  // committed when the second handle closes
  }
  Engine::PrefStore store(dir);
  EXPECT_EQ(store.Get("first"), "one");
  EXPECT_EQ(store.Get("second"), "2");
  EXPECT_EQ(store.Get("late"), "3");
}

TEST_F(PrefStoreTest, SetAndDeletedValuesReadBackBeforeTheFlush) {
  {
    Engine::PrefStore store(dir);
    store.Set("kept", "1");
    store.Set("gone", "2");
    store.Flush();
    store.DeleteKey("gone");
    store.Set("new", "3");
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.Get("kept"), "1");
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("kept"));
    store.Set("after", "4");
    EXPECT_EQ(store.Get("after"), "4");
    store.Flush();
  }
  Engine::PrefStore store(dir);
  EXPECT_FALSE(store.HasKey("kept"));
  EXPECT_FALSE(store.HasKey("new"));
  EXPECT_EQ(store.Get("after"), "4");
}

TEST_F(PrefStoreTest, ManyFlushesAreStillCopiedIntoTheFileByCheckpoints) {
  const fs::path file = fs::path(dir) / "prefs.sqlite";
  Engine::PrefStore store(dir);
  // Each flush of a new 4 KB value adds a few WAL pages; without checkpoints the file stays small.
  const int flushes = 2 * Engine::PrefStore::kCheckpointPages;
  for (int i = 0; i < flushes; ++i) {
    store.Set("k" + std::to_string(i), std::string(4000, 'a' + i % 26));
    store.Flush();
  }
  bool copied = false;
  for (int tries = 0; tries < 500 && !copied; ++tries) {
    copied = fs::file_size(file) > 4u * 1000 * static_cast<unsigned>(Engine::PrefStore::kCheckpointPages) / 2;
    if (!copied) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(copied) << fs::file_size(file) << " bytes in the file";
  EXPECT_EQ(store.Get("k0"), std::string(4000, 'a'));
}

TEST_F(PrefStoreTest, AFolderHeldByAnotherRunningProcessIsReadOnlyAndNamed) {
  Holder other([&] {
    auto* store = new Engine::PrefStore(dir);  // never closed: the holder is killed
    store->Set("k", "stored by the other copy");
    store->Flush();
  });
  ASSERT_TRUE(other.Ready());
  {
    testing::internal::CaptureStderr();
    Engine::PrefStore store(dir);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store.InUse());
    EXPECT_FALSE(store.CanSave());
    EXPECT_EQ(err, "");  // the caller says what it does about it
    EXPECT_NE(store.Problem().find(dir), std::string::npos) << store.Problem();
    EXPECT_NE(store.Problem().find("in use by another running copy"), std::string::npos) << store.Problem();
    EXPECT_EQ(store.Get("k"), "stored by the other copy");
    store.Set("k", "lost");  // kept in memory only
    store.Flush();
    EXPECT_EQ(store.Get("k"), "lost");
  }
  other.Kill();  // a killed holder leaves the folder free
  Engine::PrefStore store(dir);
  EXPECT_FALSE(store.InUse());
  EXPECT_TRUE(store.CanSave());
  EXPECT_EQ(store.Get("k"), "stored by the other copy");
}

TEST_F(PrefStoreTest, StoresOfThisProcessShareTheFolderLockUntilTheLastCloses) {
  auto first = std::make_unique<Engine::PrefStore>(dir);
  auto second = std::make_unique<Engine::PrefStore>(dir);
  EXPECT_FALSE(second->InUse());
  first.reset();
  // What another process sees: a lock on a descriptor of its own.
  auto probe = [&] {
    const std::string lock = (fs::path(dir) / Engine::PrefStore::kLockFileName).string();
    int fd = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return locked;
  };
  EXPECT_TRUE(probe()) << "the folder was free while the second store was open";
  second.reset();
  EXPECT_FALSE(probe()) << "the folder stayed locked after every store was closed";
}

TEST_F(PrefStoreTest, AReadOnlyFolderOrFileIsReadAndNotSaved) {
  struct Case {
    const char* what;
    bool stored;       ///< a store was written before
    bool walOnly;      ///< its last values are still in the WAL (the writer was killed)
    bool folderWritable;
  };
  const Case cases[] = {
      {"read-only folder and file", true, false, false},
      {"read-only file in a writable folder", true, false, true},
      {"read-only folder, values in the WAL of a killed writer", true, true, false},
      {"read-only folder, nothing stored", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directory(dir);
    const fs::path file = fs::path(dir) / "prefs.sqlite";
    if (c.stored) {
      Holder writer([&] {
        auto* store = new Engine::PrefStore(dir);
        store->Set("k", "stored");
        store->Flush();
        if (!c.walOnly) {
          delete store;
          fs::remove(fs::path(dir) / "prefs.lock");
        }
      });
      ASSERT_TRUE(writer.Ready());
      writer.Kill();
      ASSERT_EQ(fs::exists(fs::path(dir) / "prefs.sqlite-wal"), c.walOnly);
      for (const char* suffix : {"", "-wal", "-shm"})
        if (fs::exists(file.string() + suffix)) chmod((file.string() + suffix).c_str(), 0444);
    }
    chmod(dir.c_str(), c.folderWritable ? 0777 : 0555);
    WithoutPrivileges([&] {
      testing::internal::CaptureStderr();
      {
        Engine::PrefStore store(dir);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(store.CanSave());
        EXPECT_FALSE(store.InUse());
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("cannot be saved"), std::string::npos) << err;
        EXPECT_NE(err.find(dir), std::string::npos) << err;
        EXPECT_EQ(store.Get("k"), c.stored ? std::optional<std::string>("stored") : std::nullopt);
        store.Set("k", "played on");  // the run goes on in memory
        store.Flush();
        EXPECT_EQ(store.Get("k"), "played on");
      }
    });
    chmod(dir.c_str(), 0700);
    for (const char* suffix : {"", "-wal", "-shm"})
      if (fs::exists(file.string() + suffix)) chmod((file.string() + suffix).c_str(), 0644);
    if (c.stored) {
      Engine::PrefStore store(dir);  // nothing written, nothing moved aside
      EXPECT_TRUE(store.MovedAsidePath().empty());
      EXPECT_EQ(store.Get("k"), "stored");
    }
  }
}

TEST_F(PrefStoreTest, TheSharedStoreIsOpenedClosedAndFlushedOnClose) {
  Engine::PrefStore::OpenShared(dir).Set("k", "v");  // not flushed: closing commits it
  ASSERT_NE(Engine::PrefStore::Shared(), nullptr);
  Engine::PrefStore::CloseShared();
  EXPECT_EQ(Engine::PrefStore::Shared(), nullptr);
  Engine::PrefStore store(dir);
  EXPECT_EQ(store.Get("k"), "v");
}

/// A disk that is full while `full` is set: every statement of a write fails.
struct FullDisk {
  bool full = false;
  int attempts = 0;  ///< writes tried (their first statement) while full
  long statements = 0;
  static bool Fault(long, void* self) {
    auto* d = static_cast<FullDisk*>(self);
    ++d->statements;
    if (d->full) ++d->attempts;
    return d->full;
  }
};
struct FakeClock {
  double now = 1000;
  static double Read(void* self) { return static_cast<FakeClock*>(self)->now; }
};

TEST_F(PrefStoreTest, AFullDiskSaysSoOnceRetriesWithAGrowingPauseAndThenWritesTheWholeState) {
  FullDisk disk;
  FakeClock clock;
  Engine::PrefStore::SetWriteFaultForTests(&FullDisk::Fault, &disk);
  Engine::PrefStore::SetClockForTests(&FakeClock::Read, &clock);
  {
    Engine::PrefStore store(dir);
    store.Set("coins", "10");
    store.Flush();
    EXPECT_FALSE(store.NotSaving());

    disk.full = true;
    testing::internal::CaptureStderr();
    // A minute of frames that each save, at 60 frames a second.
    int frames = 0;
    for (; frames < 60 * 60; ++frames) {
      store.BeginBatch();
      store.Set("coins", std::to_string(11 + frames));
      store.Set("frame-" + std::to_string(frames % 3), "x");
      store.Flush();
      store.CommitBatch();
      store.WaitForWrites();  // a write takes less than a frame
      clock.now += 1.0 / 60;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store.NotSaving());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;  // said once, not once a frame
    EXPECT_NE(err.find("progress is not being saved"), std::string::npos) << err;
    // Tries at 0, 1, 3, 7, 15, 31 s (the pause doubles up to 30 s): a handful, not 3600.
    EXPECT_GE(store.FailedWrites(), 5);
    EXPECT_LE(store.FailedWrites(), 7);
    EXPECT_TRUE(store.HasPending());

    // Space returns: the next due try writes everything set since the last good write, even in
    // a frame that saved nothing.
    disk.full = false;
    clock.now += Engine::PrefStore::kRetryMaxSeconds;
    store.BeginBatch();
    store.CommitBatch();
    store.WaitForWrites();
    EXPECT_FALSE(store.NotSaving());
    EXPECT_FALSE(store.HasPending());
    Engine::PrefStore::SetWriteFaultForTests(nullptr);
  }
  Engine::PrefStore::SetClockForTests(nullptr);
  Engine::PrefStore store(dir);
  EXPECT_EQ(store.Get("coins"), std::to_string(11 + 60 * 60 - 1));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(store.Get("frame-" + std::to_string(i)), "x");
}

TEST_F(PrefStoreTest, AFailedWriteCutsTheLogBack) {
  Engine::PrefStore::SetClockForTests(nullptr);
  FullDisk disk;
  {
    Engine::PrefStore store(dir);
    const std::string big(64 * 1024, 'v');
    for (int i = 0; i < 20; ++i) {
      store.Set("k" + std::to_string(i), big);
      store.Flush();
    }
    const auto wal = fs::path(dir) / "prefs.sqlite-wal";
    ASSERT_GT(fs::file_size(wal), 1000000u);
    disk.full = true;
    Engine::PrefStore::SetWriteFaultForTests(&FullDisk::Fault, &disk);
    store.Set("k", "v");
    testing::internal::CaptureStderr();
    store.Flush();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store.NotSaving());
    EXPECT_EQ(fs::file_size(wal), 0u) << "the log was not checkpointed and truncated";
    disk.full = false;
    Engine::PrefStore::SetWriteFaultForTests(nullptr);
  }
}

TEST_F(PrefStoreTest, WhatABatchSavesIsOneTransaction) {
  FullDisk disk;
  Engine::PrefStore::SetWriteFaultForTests(&FullDisk::Fault, &disk);
  Engine::PrefStore store(dir);
  store.BeginBatch();
  store.Set("a", "1");
  store.Flush();  // asks only
  store.Set("b", "2");
  store.Flush();
  EXPECT_EQ(disk.statements, 0);
  store.CommitBatch();
  store.WaitForWrites();
  EXPECT_EQ(disk.statements, 4);  // begin, a, b, commit
  Engine::PrefStore::SetWriteFaultForTests(nullptr);
}

TEST_F(PrefStoreTest, NeitherTheLockNorTheStoreIsOpenedThroughALink) {
  // A planted lock link must not create its target outside the folder.
  const fs::path outside = fs::path(dir) / "outside";
  fs::create_directories(outside);
  const fs::path data = fs::path(dir) / "data";
  fs::create_directories(data);
  fs::create_symlink(outside / "target.lock", data / Engine::PrefStore::kLockFileName);
  {
    testing::internal::CaptureStderr();
    Engine::PrefStore store(data.string());
    testing::internal::GetCapturedStderr();
    store.Set("k", "v");
    store.Flush();
  }
  EXPECT_FALSE(fs::exists(outside / "target.lock"));

  // A store file that is a link is refused, with a message, and its target left alone.
  fs::remove(data / Engine::PrefStore::kLockFileName);
  fs::remove(data / Engine::PrefStore::kFileName);
  for (const char* s : {"-wal", "-shm"}) fs::remove(data / (std::string(Engine::PrefStore::kFileName) + s));
  {
    Engine::PrefStore real(outside.string());
    real.Set("k", "outside");
  }
  fs::create_symlink(outside / Engine::PrefStore::kFileName, data / Engine::PrefStore::kFileName);
  testing::internal::CaptureStderr();
  {
    Engine::PrefStore store(data.string());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("symbolic link"), std::string::npos) << err;
    EXPECT_TRUE(store.NotSaving());
    EXPECT_EQ(store.Get("k"), std::nullopt);
    store.Set("k", "through the link");
    store.Flush();
  }
  Engine::PrefStore real(outside.string());
  EXPECT_EQ(real.Get("k"), "outside");
}

TEST_F(PrefStoreTest, ASecondCopySeesTheFirstEvenWhenTheLockFileWasDeleted) {
  Holder other([&] {
    auto* store = new Engine::PrefStore(dir);  // never closed: the holder is killed
    store->Set("k", "first copy");
    store->Flush();
  });
  ASSERT_TRUE(other.Ready());
  fs::remove(fs::path(dir) / Engine::PrefStore::kLockFileName);
  {
    Engine::PrefStore store(dir);
    EXPECT_TRUE(store.InUse());
    EXPECT_FALSE(store.CanSave());
  }
  other.Kill();
  Engine::PrefStore store(dir);
  EXPECT_FALSE(store.InUse());
  EXPECT_EQ(store.Get("k"), "first copy");
}

TEST_F(PrefStoreTest, OnARealFullDiskTheStoreSaysSoOnceAndWritesEverythingWhenSpaceReturns) {
  // A small file system of its own, where this machine allows mounting one.
  const std::string disk = dir + "/disk";
  fs::create_directories(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=6m") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  FakeClock clock;
  Engine::PrefStore::SetClockForTests(&FakeClock::Read, &clock);
  // Room taken by something else on the disk, given back later.
  const std::string filler = disk + "/filler";
  { std::ofstream(filler) << std::string(4608 * 1024, 'f'); }
  const std::string value(48 * 1024, 'v');
  int stored = 0;
  {
    Engine::PrefStore store(disk);
    ASSERT_TRUE(store.CanSave()) << store.Problem();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 40; ++i) {
      store.Set("k" + std::to_string(i), value);
      store.Flush();
      if (!store.NotSaving()) stored = i + 1;
      clock.now += 0.25;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(store.NotSaving()) << "the disk never filled";
    EXPECT_GT(stored, 0);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("progress is not being saved"), std::string::npos) << err;
    // Space comes back; the next try writes all that was kept.
    fs::remove(filler);
    clock.now += Engine::PrefStore::kRetryMaxSeconds;
    store.BeginBatch();
    store.CommitBatch();
    store.WaitForWrites();
    EXPECT_FALSE(store.NotSaving());
    EXPECT_FALSE(store.HasPending());
  }
  Engine::PrefStore::SetClockForTests(nullptr);
  Engine::PrefStore store(disk);
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(store.Get("k" + std::to_string(i)) == value) << "k" << i << " lost";
}

/// Holds the writer inside its write (at its first statement), or as a take hook while it holds
/// its lock to take what was handed to it, until opened; and says when it is held there.
struct Gate {
  std::atomic<bool> open{true};
  std::atomic<int> held{0};
  static bool Fault(long, void* self) {
    auto* g = static_cast<Gate*>(self);
    if (!g->open) {
      ++g->held;
      while (!g->open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  static void Hook(void* self) { Fault(0, self); }
  void WaitHeld() {
    for (int i = 0; i < 5000 && held == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

TEST_F(PrefStoreTest, AFrameHandsItsBatchOverWithoutWaitingForTheWriteAndBatchesKeepTheirOrder) {
  Gate gate;
  Engine::PrefStore::SetWriteFaultForTests(&Gate::Fault, &gate);
  {
    Engine::PrefStore store(dir);
    store.Set("a", "1");
    store.Set("c", "kept");
    store.Flush();
    gate.open = false;  // the disk stalls
    store.BeginBatch();
    store.Set("a", "2");
    store.Set("b", "1");
    store.Flush();
    store.CommitBatch();  // returns while the writer is stuck in that write
    gate.WaitHeld();
    ASSERT_EQ(gate.held, 1) << "the writer never started the frame's write";
    EXPECT_TRUE(store.HasPending());
    EXPECT_EQ(store.Get("a"), "2");  // read back from what the writer holds
    // Two more frames while it is stuck: handed over and merged, the newest winning.
    for (const char* value : {"3", "4"}) {
      store.BeginBatch();
      store.Set("a", value);
      store.DeleteKey("b");
      store.Flush();
      store.CommitBatch();
    }
    EXPECT_EQ(gate.held, 1);
    EXPECT_EQ(store.Get("a"), "4");
    EXPECT_EQ(store.Get("b"), std::nullopt);
    EXPECT_EQ(store.Get("c"), "kept");
    gate.open = true;
    store.WaitForWrites();
    store.BeginBatch();
    store.CommitBatch();  // the batch that waited goes now
    store.WaitForWrites();
    EXPECT_FALSE(store.HasPending());
    EXPECT_FALSE(store.NotSaving());
  }
  Engine::PrefStore::SetWriteFaultForTests(nullptr);
  Engine::PrefStore store(dir);
  EXPECT_EQ(store.Get("a"), "4");
  EXPECT_EQ(store.Get("b"), std::nullopt);
  EXPECT_EQ(store.Get("c"), "kept");
}

TEST_F(PrefStoreTest, FramesNeverWaitForTheWritersLockAndThoseBeyondItsSpareSetsGoLaterInOrder) {
  Gate gate;
  Engine::PrefStore::SetTakeHookForTests(&Gate::Hook, &gate);
  {
    Engine::PrefStore store(dir);
    store.Set("a", "0");
    store.Set("c", "kept");
    store.Flush();
    gate.open = false;  // the writer will be stalled holding its lock, about to take frame 1
    // The frames run on a thread of their own, so that a hand-over that waited for the
    // writer's lock fails the test rather than hanging it.
    auto frames = std::async(std::launch::async, [&] {
      for (int frame = 1; frame <= 10; ++frame) {
        store.BeginBatch();
        store.Set("a", std::to_string(frame));
        store.Set("b", std::to_string(2 * frame));
        store.Flush();
        store.CommitBatch();
        if (frame == 1) gate.WaitHeld();
      }
      return store.Get("a");  // the frame's own newest value, without the writer's lock
    });
    const bool returned = frames.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "a frame waited for the writer's lock";
    EXPECT_EQ(gate.held, 1) << "the writer was never stalled holding its lock";
    if (returned) { EXPECT_EQ(frames.get(), "10"); }
    // A read of a key only the writer's sets or the file can answer does wait, and says so.
    auto read = std::async(std::launch::async, [&] { return store.Get("c"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gate.open = true;
    if (!returned) frames.wait();
    EXPECT_EQ(read.get(), "kept");
    store.WaitForWrites();
    const auto stats = store.Handovers();
    EXPECT_EQ(stats.lockWaits, 1u);
    EXPECT_GT(stats.lockWaitSeconds, 0.0);
    EXPECT_GT(stats.deferred, 0u) << "every frame found a spare set; the test shows nothing of the frames beyond";
    EXPECT_TRUE(store.HasPending()) << "the frames beyond the spare sets were dropped";
    store.BeginBatch();
    store.CommitBatch();  // what was put off goes with the next frame, even one that saves nothing
    store.WaitForWrites();
    EXPECT_FALSE(store.HasPending());
  }
  Engine::PrefStore::SetTakeHookForTests(nullptr);
  Engine::PrefStore store(dir);
  EXPECT_EQ(store.Get("a"), "10");
  EXPECT_EQ(store.Get("b"), "20");
  EXPECT_EQ(store.Get("c"), "kept");
}

/// Stalls the one statement (counted over the process) it is set to, until opened.
struct StatementGate {
  std::atomic<long> calls{0};
  std::atomic<long> stallAt{-1};
  std::atomic<bool> open{false};
  std::atomic<int> held{0};
  static bool Fault(long, void* self) {
    auto* g = static_cast<StatementGate*>(self);
    if (++g->calls == g->stallAt) {
      ++g->held;
      while (!g->open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

TEST_F(PrefStoreTest, AReadOfAStoredValueDoesNotWaitForAWriterThatWaitsForTheFile) {
  StatementGate gate;
  Engine::PrefStore::SetWriteFaultForTests(&StatementGate::Fault, &gate);
  {
    Engine::PrefStore store(dir);
    store.Set("c", "kept");
    store.Flush();
    // A second handle on the file takes its write lock and stalls inside its transaction, so
    // the store's writer waits for the file inside its first statement.
    Engine::PrefStore other(dir);
    gate.stallAt = gate.calls + 2;  // its begin passes, its first value stalls
    other.Set("x", "1");
    auto otherFlush = std::async(std::launch::async, [&] { other.Flush(); });
    for (int i = 0; i < 5000 && gate.held == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(gate.held, 1);
    store.BeginBatch();
    store.Set("a", "1");
    store.Flush();
    store.CommitBatch();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the writer is waiting for the lock
    EXPECT_TRUE(store.HasPending());
    auto read = std::async(std::launch::async, [&] { return store.Get("c"); });
    // Well inside the two seconds the writer waits for the file before it gives up.
    const bool returned = read.wait_for(std::chrono::milliseconds(1500)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "the read waited for the writer";
    gate.open = true;
    EXPECT_EQ(read.get(), "kept");
    otherFlush.get();
    store.WaitForWrites();
    EXPECT_FALSE(store.NotSaving());
    EXPECT_EQ(store.Get("a"), "1");
  }
  Engine::PrefStore::SetWriteFaultForTests(nullptr);
}

TEST_F(PrefStoreTest, AKillWhileTheWriterIsBusyKeepsEveryFrameThatWasCommittedWholeAndInOrder) {
  // A child saves frames flat out (each frame: a counter and its double, in one batch) and is
  // killed at a random moment: the file holds the two values of one frame, never a mix.
  for (int round = 0; round < 5; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Engine::PrefStore store(dir);
      for (int frame = 1;; ++frame) {
        store.BeginBatch();
        store.Set("n", std::to_string(frame));
        store.Set("twice", std::to_string(frame * 2));
        store.Flush();
        store.CommitBatch();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + 20 * round));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    Engine::PrefStore store(dir);
    const std::string n = store.Get("n").value_or("0");
    const std::string twice = store.Get("twice").value_or("0");
    EXPECT_EQ(std::stol(twice), 2 * std::stol(n)) << "round " << round;
  }
}

}  // namespace
