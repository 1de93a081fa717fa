#pragma once

#include <functional>
#include <stop_token>

namespace kiln {

/// Runs `work` on a thread of its own, and gives the means to ask it to stop without waiting for it. What it throws is
/// logged. When the Engine ends it asks all work to stop, and waits. Main thread only.
std::stop_source StartWorker(std::function<void(std::stop_token)> work);

}  // namespace kiln
