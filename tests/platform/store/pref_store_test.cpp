#include "platform/store/pref_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/prefstore-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(PrefStoreTest, FlushedValuesSurviveReopening) {
  {
    Engine::PrefStore store(dir);
    EXPECT_TRUE(store.IsPersistent());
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
  EXPECT_TRUE(store.IsPersistent());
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
  EXPECT_FALSE(store.IsPersistent());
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

TEST_F(PrefStoreTest, TheSharedStoreIsOpenedClosedAndFlushedOnClose) {
  Engine::PrefStore::OpenShared(dir).Set("k", "v");  // not flushed: closing commits it
  ASSERT_NE(Engine::PrefStore::Shared(), nullptr);
  Engine::PrefStore::CloseShared();
  EXPECT_EQ(Engine::PrefStore::Shared(), nullptr);
  Engine::PrefStore store(dir);
  EXPECT_EQ(store.Get("k"), "v");
}

}  // namespace
