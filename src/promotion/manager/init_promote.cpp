// The bridge's start of cross-promotion, which scripts call as ZNUtils.InitPromote.
#include "kiln/reflect/class.h"
#include "promotion/manager/promote_manager.h"

namespace plumwick::ZNUtils {

/// Creates the promotion manager, whose creation starts its loop.
void InitPromote() {
  if (const kiln::Ref<PromoteManager> manager = PromoteManager::Instance()) manager->DoInit();
}

namespace {

KILN_NAMESPACE(ZNUtils, [](kiln::Namespace& c) { c.Static("InitPromote", &InitPromote); });

}  // namespace
}  // namespace plumwick::ZNUtils
