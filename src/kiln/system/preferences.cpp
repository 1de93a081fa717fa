#include "kiln/system/preferences.h"

#include <sqlite3.h>

#include <cmath>
#include <map>
#include <set>
#include <variant>

#include "kiln/reflect/class.h"
#include "kiln/system/application.h"
#include "kiln/system/files.h"
#include "kiln/system/log.h"

namespace kiln {
namespace {

using Setting = std::variant<int, float, std::string>;
using Settings = std::map<std::string, Setting, std::less<>>;

constexpr int kBusyMilliseconds = 1000;

/// The file itself is bad, as opposed to the disk being full or another process holding it.
struct Damage : Error {
  using Error::Error;
};

class Database {
 public:
  /// With a write-ahead log a commit is one append, which outlives the process without waiting for the disk.
  explicit Database(const Path& file) {
    std::filesystem::create_directories(file.parent_path());
    sqlite3* opened = nullptr;
    const int code = sqlite3_open(file.c_str(), &opened);
    connection_.reset(opened);
    Check(code);
    sqlite3_busy_timeout(opened, kBusyMilliseconds);
    Run("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
        "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY, value) WITHOUT ROWID");
  }

  void Run(const char* sql) { Check(sqlite3_exec(connection_.get(), sql, nullptr, nullptr, nullptr)); }

  void ReadInto(Settings& settings) {
    const Statement row = Prepare("SELECT key, value FROM preferences");
    while (Check(sqlite3_step(row.get())) == SQLITE_ROW) {
      Setting& setting = settings[TextAt(row, 0)];
      switch (sqlite3_column_type(row.get(), 1)) {
        case SQLITE_INTEGER:
          setting = sqlite3_column_int(row.get(), 1);
          break;
        case SQLITE_FLOAT:
          setting = static_cast<float>(sqlite3_column_double(row.get(), 1));
          break;
        default:
          setting = TextAt(row, 1);
      }
    }
  }

  /// A null `setting` deletes the key.
  void Write(const std::string& key, const Setting* setting) {
    const Statement statement =
        Prepare(setting ? "REPLACE INTO preferences VALUES (?, ?)" : "DELETE FROM preferences WHERE key = ?");
    Bind(statement, 1, key);
    if (setting) std::visit([&](const auto& value) { Bind(statement, 2, value); }, *setting);
    Check(sqlite3_step(statement.get()));
  }

 private:
  using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

  int Check(int code) const {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return code;
    const std::string message = sqlite3_errmsg(connection_.get());
    // The statements are fixed, so a plain error can only mean that the table is not ours.
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_ERROR) throw Damage(message);
    throw Error(message);
  }

  Statement Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(connection_.get(), sql, -1, &statement, nullptr));
    return {statement, sqlite3_finalize};
  }

  static std::string TextAt(const Statement& row, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row.get(), column));
    return {bytes, bytes + sqlite3_column_bytes(row.get(), column)};
  }

  void Bind(const Statement& s, int place, int value) { Check(sqlite3_bind_int(s.get(), place, value)); }
  void Bind(const Statement& s, int place, float value) { Check(sqlite3_bind_double(s.get(), place, value)); }
  void Bind(const Statement& s, int place, const std::string& value) {
    Check(sqlite3_bind_text64(s.get(), place, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8));
  }

  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> connection_{nullptr, sqlite3_close};
};

/// Reads come from memory. A change that could not be written goes along with the next.
class PreferenceStore {
 public:
  PreferenceStore() {
    Attempt([&](Database& database) { database.ReadInto(settings_); });
    Flush();
  }

  const Settings& All() const { return settings_; }

  template <class T>
  T Get(std::string_view key, T fallback) const {
    const auto found = settings_.find(key);
    const T* value = found == settings_.end() ? nullptr : std::get_if<T>(&found->second);
    return value ? *value : fallback;
  }

  void Set(std::string_view key, Setting setting) {
    const auto [entry, isNew] = settings_.try_emplace(std::string(key));
    if (isNew || entry->second != setting) unwritten_.emplace(key);
    entry->second = std::move(setting);
    Flush();
  }

  void Delete(std::string_view key) {
    if (settings_.erase(std::string(key))) unwritten_.emplace(key);
    Flush();
  }

  void DeleteAll() {
    MarkAllUnwritten();
    settings_.clear();
    Flush();
  }

  void Save() {
    Flush();
    Attempt([](Database& database) { database.Run("PRAGMA wal_checkpoint"); });
  }

 private:
  void Flush() {
    if (unwritten_.empty()) return;
    Attempt([&](Database& database) {
      database.Run("BEGIN IMMEDIATE");
      for (const std::string& key : unwritten_) {
        const auto found = settings_.find(key);
        database.Write(key, found == settings_.end() ? nullptr : &found->second);
      }
      database.Run("COMMIT");
      unwritten_.clear();
    });
  }

  void Attempt(const std::function<void(Database&)>& work) {
    try {
      try {
        work(database_ ? *database_ : database_.emplace(file_));
      } catch (const Damage& damage) {
        LogWarning("{} is damaged and has been set aside: {}", file_.string(), damage.what());
        SetAside();
        work(database_.emplace(file_));
      }
      isFailing_ = false;
    } catch (const std::exception& failure) {
      database_.reset();
      if (!std::exchange(isFailing_, true)) LogError("Cannot use {}: {}", file_.string(), failure.what());
    }
  }

  /// Whatever could be read goes into the new file.
  void SetAside() {
    database_.reset();
    std::filesystem::rename(file_, Path(file_) += ".damaged");
    for (const char* companion : {"-wal", "-shm"}) std::filesystem::remove(Path(file_) += companion);
    MarkAllUnwritten();
  }

  void MarkAllUnwritten() {
    for (const auto& [key, setting] : settings_) unwritten_.insert(key);
  }

  const Path file_ = Path(Application::PersistentDataPath()) / "preferences.db";
  std::optional<Database> database_;
  Settings settings_;
  std::set<std::string> unwritten_;
  bool isFailing_ = false;
};

PreferenceStore& Store() { return Service<PreferenceStore>(); }

void Describe(Namespace& c) {
  c.Static("GetInt", &Preferences::GetInt)
      .Names({"key", "fallback"})
      .Defaults(0)
      .Static("GetFloat", &Preferences::GetFloat)
      .Names({"key", "fallback"})
      .Defaults(0.0f)
      .Static("GetString", &Preferences::GetString)
      .Names({"key", "fallback"})
      .Defaults(std::string())
      .Static("SetInt", &Preferences::SetInt)
      .Names({"key", "value"})
      .Static("SetFloat", &Preferences::SetFloat)
      .Names({"key", "value"})
      .Static("SetString", &Preferences::SetString)
      .Names({"key", "value"})
      .Static("HasKey", &Preferences::HasKey)
      .Names({"key"})
      .Static("DeleteKey", &Preferences::DeleteKey)
      .Names({"key"})
      .Static("DeleteAll", &Preferences::DeleteAll)
      .Static("Save", &Preferences::Save);
}

}  // namespace

int Preferences::GetInt(std::string_view key, int fallback) { return Store().Get(key, fallback); }
float Preferences::GetFloat(std::string_view key, float fallback) { return Store().Get(key, fallback); }

std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
  return Store().Get(key, std::string(fallback));
}

void Preferences::SetInt(std::string_view key, int value) { Store().Set(key, value); }

void Preferences::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) throw Error("the preference \"{}\" cannot be set to NaN", key);
  Store().Set(key, value);
}

void Preferences::SetString(std::string_view key, std::string_view value) { Store().Set(key, std::string(value)); }
bool Preferences::HasKey(std::string_view key) { return Store().All().contains(key); }
void Preferences::DeleteKey(std::string_view key) { Store().Delete(key); }
void Preferences::DeleteAll() { Store().DeleteAll(); }
void Preferences::Save() { Store().Save(); }

KILN_NAMESPACE(Preferences, Describe);

}  // namespace kiln
