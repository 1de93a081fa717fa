#pragma once

#include "kiln/skeleton/attachment.h"

namespace kiln {

/// Attachments by slot and name, in the order in which they were first set.
class SkeletonSkin {
 public:
  struct Entry {
    int slot;
    std::string name;
    std::shared_ptr<Attachment> attachment;
  };

  /// Null when there is none.
  std::shared_ptr<Attachment> Find(int slot, std::string_view attachmentName) const;
  void Set(int slot, const std::string& attachmentName, std::shared_ptr<Attachment> attachment);

  std::vector<std::string> NamesFor(int slot) const;
  const std::vector<Entry>& Entries() const { return entries_; }

  static void Describe(Class<SkeletonSkin>& c);

  std::string name;

 private:
  std::vector<Entry> entries_;
};

}  // namespace kiln
