/*
 * Keeps attachments in a plain list, searched from the front by slot and name together. Set is
 * what keeps each such pair unique, and the other methods rely on the order it leaves.
 */
#include "kiln/skeleton/skeleton_skin.h"

namespace kiln {

std::shared_ptr<Attachment> SkeletonSkin::Find(int slot, std::string_view attachmentName) const {
  for (const Entry& entry : entries_) {
    if (entry.slot == slot && entry.name == attachmentName) return entry.attachment;
  }
  return nullptr;
}

void SkeletonSkin::Set(int slot, const std::string& attachmentName, std::shared_ptr<Attachment> attachment) {
  for (Entry& entry : entries_) {
    if (entry.slot == slot && entry.name == attachmentName) {
      // Replaced in place, so the entry keeps its position. A null attachment does not remove it:
      // Find then returns null, but NamesFor still lists the name.
      entry.attachment = std::move(attachment);
      return;
    }
  }
  entries_.push_back({slot, attachmentName, std::move(attachment)});
}

std::vector<std::string> SkeletonSkin::NamesFor(int slot) const {
  std::vector<std::string> names;
  for (const Entry& entry : entries_) {
    if (entry.slot == slot) names.push_back(entry.name);
  }
  return names;
}

void SkeletonSkin::Describe(Class<SkeletonSkin>& c) {
  c.Constructor<>()
      .Field("name", &SkeletonSkin::name)
      .Method("Find", &SkeletonSkin::Find)
      .Names({"slot", "attachmentName"})
      .Method("Set", &SkeletonSkin::Set)
      .Names({"slot", "attachmentName", "attachment"})
      .Method("NamesFor", &SkeletonSkin::NamesFor)
      .Names({"slot"});
}

KILN_CLASS(SkeletonSkin);

}  // namespace kiln
