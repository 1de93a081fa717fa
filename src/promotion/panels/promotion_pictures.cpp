/*
 * Connects a picture widget to the promotion manager's textures, with one callback to look a
 * texture up and one to hand a fetched texture over.
 */
#include "promotion/panels/promotion_pictures.h"

#include "promotion/manager/promote_manager.h"

namespace plumwick {

using namespace kiln;

void ShowCachedPicture(WebImage& image, const std::string& url) {
  // The manager is looked up at each call and not held. Without one, the lookup gives null.
  image.fetchImageAction = {&image, [](std::string wanted) -> std::shared_ptr<Texture> {
                              const Ref<PromoteManager> manager = PromoteManager::Existing();
                              return manager ? manager->GetTexture(wanted) : nullptr;
                            }};
  image.cacheImageAction = {&image, [](std::shared_ptr<Texture> texture, std::string fetched, bool dispose) {
                              if (const Ref<PromoteManager> manager = PromoteManager::Existing()) {
                                manager->OnTextureFetched(texture, fetched, dispose);
                              }
                            }};
  // Set last, so that both callbacks are in place before the image has an address to load.
  image.url = url;
}

}  // namespace plumwick
