#include "kiln/system/service.h"

#include <vector>

namespace kiln::detail {
namespace {

constinit std::vector<void (*)()> destructors;

}  // namespace

void AdoptService(void (*destroy)()) { destructors.push_back(destroy); }

void DestroyServices() {
  while (!destructors.empty()) {
    const auto destroy = destructors.back();
    destructors.pop_back();
    destroy();
  }
}

}  // namespace kiln::detail
