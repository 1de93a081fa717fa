/*
 * Gives entities their handles from one table of slots shared by every run. Construction takes a
 * slot, and retiring or destruction gives it back with a new generation, which makes old handles
 * stale.
 */
#include "kiln/object/entity.h"

#include <vector>

#include "kiln/object/world.h"
#include "kiln/reflect/class.h"

namespace kiln {
namespace {

// The slots outlive any Engine, so a handle from one run never names an entity of the next.
constinit detail::EntitySlot unusedSlot{};
constinit std::vector<detail::EntitySlot> slots;
constinit std::vector<uint32_t> freeSlots;

uint32_t TakeSlot() {
  if (freeSlots.empty()) {
    // Slot 0 stays empty: the first call grows the table from 0 to 2 and returns index 1.
    slots.resize(std::max<size_t>(slots.size(), 1) + 1);
    // Growing may move the table, so the pointer that handles read must follow.
    detail::entitySlots = slots.data();
    return static_cast<uint32_t>(slots.size() - 1);
  }
  const uint32_t index = freeSlots.back();
  freeSlots.pop_back();
  return index;
}

}  // namespace

constinit detail::EntitySlot* detail::entitySlots = &unusedSlot;

void detail::ThrowDeadHandle(const ClassInfo* type, bool wasSet) {
  throw Error("the {} {}", type ? type->name : "component", wasSet ? "has been destroyed" : "is missing");
}

Entity::Entity() {
  handle_.index_ = TakeSlot();
  handle_.generation_ = slots[handle_.index_].generation;
  slots[handle_.index_].entity = this;
}

Entity::~Entity() { ReleaseSlot(); }

void Entity::ReleaseSlot() {
  // Retire has already released the slot when the destructor runs, and a second release would list
  // it as free twice.
  if (!IsAlive()) return;
  slots[handle_.index_] = {nullptr, handle_.generation_ + 1};
  freeSlots.push_back(handle_.index_);
}

void Entity::Retire() {
  ReleaseSlot();
  Service<detail::World>().Bury(this);
}

// Slot 0 is not counted: 5 slots with 1 free make 3 alive.
size_t Entity::CountAlive() { return slots.empty() ? 0 : slots.size() - 1 - freeSlots.size(); }

void Entity::Destroy(float seconds) { Service<detail::World>().Doom(handle_, seconds); }

void Entity::Describe(Class<Entity>& c) {
  c.Method("Destroy", &Entity::Destroy).Names({"seconds"}).Defaults(0).Method("DestroyNow", &Entity::DestroyNow);
}

KILN_CLASS(Entity);

}  // namespace kiln
