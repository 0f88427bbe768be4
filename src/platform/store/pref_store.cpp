#include "platform/store/pref_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace Engine {

namespace fs = std::filesystem;

struct PrefStore::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  bool persistent = false;

  ~Impl() { Close(); }

  void Close() {
    for (sqlite3_stmt** s : {&get, &upsert, &remove, &removeAll, &begin, &commit}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  /// Result of trying to open one file as the store.
  enum class Open { Ok, Damaged, Failed };

  Open Try(const std::string& path, std::string* why) {
    Close();
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      Close();
      return Open::Failed;
    }
    sqlite3_busy_timeout(db, 2000);
    auto classify = [&](int code) {
      *why = sqlite3_errmsg(db);
      int primary = code & 0xff;
      // Only a file that SQLite itself calls damaged (or a foreign schema) is moved aside; a
      // locked or unreadable file is left alone so that nothing is lost by mistake.
      return (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR) ? Open::Damaged
                                                                                                : Open::Failed;
    };
    // journal_mode reads the header first: a file that is not a database fails right here.
    std::string mode;
    if (!QueryText("PRAGMA journal_mode=WAL", &mode, &rc)) return classify(rc);
    if (path != ":memory:" && mode != "wal") {
      *why = "cannot switch the journal to WAL (mode " + mode + ")";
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
        {&get, "SELECT value FROM prefs WHERE key = ?1"},
        {&upsert, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&remove, "DELETE FROM prefs WHERE key = ?1"},
        {&removeAll, "DELETE FROM prefs"},
        {&begin, "BEGIN"},
        {&commit, "COMMIT"},
    };
    for (auto& [stmt, sql] : statements)
      if ((rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr)) != SQLITE_OK)
        return classify(rc);
    return Open::Ok;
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
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }

  bool EnsureTransaction() {
    if (!sqlite3_get_autocommit(db)) return true;
    return Run(begin);
  }

  void Report(const char* what) const {
    std::fprintf(stderr, "prefs: %s failed: %s\n", what, db ? sqlite3_errmsg(db) : "no database");
  }
};

namespace {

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

std::unique_ptr<PrefStore> g_shared;

}  // namespace

PrefStore::PrefStore(const std::string& dataDir) : _impl(std::make_unique<Impl>()) {
  _path = (fs::path(dataDir.empty() ? "." : dataDir) / kFileName).string();
  std::string why;
  Impl::Open result = _impl->Try(_path, &why);
  if (result == Impl::Open::Damaged) {
    _movedAside = MoveAside(_path);
    if (!_movedAside.empty()) {
      std::fprintf(stderr, "prefs: %s was not a readable store (%s); moved it to %s and started a fresh one\n",
                   _path.c_str(), why.c_str(), _movedAside.c_str());
      result = _impl->Try(_path, &why);
    }
  }
  if (result == Impl::Open::Ok) {
    _impl->persistent = true;
    return;
  }
  std::fprintf(stderr, "prefs: cannot use %s (%s); progress of this run is kept in memory only\n", _path.c_str(),
               why.c_str());
  _impl->Try(":memory:", &why);
}

PrefStore::~PrefStore() {
  if (_impl && _impl->db) Flush();
}

bool PrefStore::IsPersistent() const { return _impl->persistent; }

std::optional<std::string> PrefStore::Get(std::string_view key) {
  sqlite3_stmt* s = _impl->get;
  if (!s) return std::nullopt;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::optional<std::string> out;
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
  if (!_impl->upsert) return;
  if (!_impl->EnsureTransaction()) return _impl->Report("begin");
  sqlite3_stmt* s = _impl->upsert;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  // A zero-length view may carry a null pointer, which SQLite would store as NULL.
  sqlite3_bind_text(s, 2, value.empty() ? "" : value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  if (!_impl->Run(s)) _impl->Report("write");
}

void PrefStore::DeleteKey(std::string_view key) {
  if (!_impl->remove) return;
  if (!_impl->EnsureTransaction()) return _impl->Report("begin");
  sqlite3_bind_text(_impl->remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (!_impl->Run(_impl->remove)) _impl->Report("delete");
}

void PrefStore::DeleteAll() {
  if (!_impl->removeAll) return;
  if (!_impl->EnsureTransaction()) return _impl->Report("begin");
  if (!_impl->Run(_impl->removeAll)) _impl->Report("delete");
}

void PrefStore::Flush() {
  if (!_impl->db || sqlite3_get_autocommit(_impl->db)) return;  // nothing pending
  // On failure the transaction stays open, so the next flush tries again with everything.
  if (!_impl->Run(_impl->commit)) _impl->Report("commit");
}

PrefStore& PrefStore::OpenShared(const std::string& dataDir) {
  g_shared.reset();
  g_shared = std::make_unique<PrefStore>(dataDir);
  return *g_shared;
}

PrefStore* PrefStore::Shared() { return g_shared.get(); }

void PrefStore::CloseShared() { g_shared.reset(); }

}  // namespace Engine
