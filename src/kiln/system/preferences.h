#pragma once

#include <string>
#include <string_view>

/// Small values kept between runs, in a database in the persistent data folder. A key holds one kind of value, and
/// reads as its fallback when asked for another. A write that has returned survives a kill. Storage that fails is
/// logged and never thrown: a damaged database is set aside, and values then last at least for the run.
namespace kiln::Preferences {

int GetInt(std::string_view key, int fallback = 0);
float GetFloat(std::string_view key, float fallback = 0);
std::string GetString(std::string_view key, std::string_view fallback = {});

void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);  ///< Throws for NaN.
void SetString(std::string_view key, std::string_view value);

bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();

/// Makes what has been written survive a loss of power too. It waits for the disk.
void Save();

}  // namespace kiln::Preferences
