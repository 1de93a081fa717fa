/*
 * Gives callers the PromotionHooks held as a kiln service.
 */
#include "promotion/promotion_hooks.h"

namespace plumwick {

PromotionHooks& GetPromotionHooks() { return kiln::Service<PromotionHooks>(); }

}  // namespace plumwick
