#pragma once

#include <string>

namespace plumwick::ZNUtils {

inline constexpr float kClickInterval = 0.5f;

/// From 0 up to, but not including, `count`.
int RandomInt(int count);

/// Whether more than `seconds` of real time have passed since the last click that was allowed under that key.
bool CanClick(const std::string& key, float seconds = kClickInterval);
bool CanClick(float seconds = kClickInterval);

}  // namespace plumwick::ZNUtils
