#pragma once

namespace plumwick {

/// Fills the slots by which the lower floors call the upper ones. Once a run, before the first frame.
void JoinFloors();

}  // namespace plumwick
