#pragma once

#include <filesystem>
#include <memory>

#include "kiln/reflect/json.h"
#include "kiln/system/error.h"
#include "kiln/system/files.h"
#include "kiln/system/log.h"
#include "kiln/system/text.h"

namespace plumwick {

/// Reads a record from JSON that others wrote: keys are field names, unknown keys are ignored, a missing key leaves
/// the field as it was. Failures are logged and answered with nothing.
template <class Record>
class RecordJsonReader {
 public:
  static std::shared_ptr<Record> ReadFromFile(const std::string& file) {
    auto record = std::make_shared<Record>();
    return ReadFromFile(*record, file) ? record : nullptr;
  }

  /// Leaves `record` as it was when this answers false.
  static bool ReadFromFile(Record& record, const std::string& file) {
    if (file.empty()) return false;
    const std::optional<std::string> text = kiln::TryReadFile(file);
    return text && ReadFromString(record, *text, file);
  }

  static std::shared_ptr<Record> ReadFromString(const std::string& text) {
    auto record = std::make_shared<Record>();
    return ReadFromString(*record, text) ? record : nullptr;
  }

  /// `source`, the file or whatever the text came from, names it in the error logged.
  static bool ReadFromString(Record& record, const std::string& text, const std::string& source = {}) {
    if (kiln::Trim(text).empty()) return false;
    try {
      Record read = record;
      kiln::FromJson(text, read);
      record = std::move(read);
      return true;
    } catch (const std::exception& failure) {
      kiln::LogError("{}{}{}\n{}", source, source.empty() ? "" : ": ", failure.what(), kiln::StackTraceOf(failure));
      return false;
    }
  }
};

/// Writes a record as compact UTF-8 JSON, fields in their order. A file is replaced whole, so a kill or a full disk
/// leaves the old one.
template <class Record>
class RecordJsonWriter {
 public:
  static bool WriteToString(const Record& record, std::string& text) {
    try {
      text = kiln::ToJson(record);
      return true;
    } catch (const std::exception& failure) {
      kiln::LogError("{}", failure.what());
      return false;
    }
  }

  static bool WriteToFile(const Record& record, const std::string& file) {
    try {
      kiln::ReplaceFile(file, kiln::ToJson(record));
      return true;
    } catch (const std::exception& failure) {
      kiln::LogError("{}", failure.what());
      return false;
    }
  }
};

}  // namespace plumwick
