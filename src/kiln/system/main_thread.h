#pragma once

#include <functional>

namespace kiln {

/// Whether the caller is on the thread that made the Engine, the only one that may touch objects and Lua.
bool IsMainThread();

/// Runs `work` at the start of the next frame, in the order of posting. Any thread may post. Work still waiting when
/// the Engine goes is dropped.
void PostToMainThread(std::function<void()> work);

namespace detail {

void ClaimMainThread();
void RunPostedWork();
void DropPostedWork();

}  // namespace detail
}  // namespace kiln
