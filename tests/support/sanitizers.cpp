/*
 * Walks the process's loaded modules and pins those whose path holds one of the driver names.
 */
#include "support/sanitizers.h"

#include <dlfcn.h>
#include <link.h>

#include <string_view>

namespace test {

void PinGraphicsDriver() {
#if defined(__SANITIZE_ADDRESS__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        for (const std::string_view driver :
             {"_dri.so", "libEGL", "libGLESv2", "libGLdispatch", "libglapi", "libLLVM"}) {
          if (name.find(driver) != std::string_view::npos) {
            // RTLD_NOLOAD finds a module without loading it anew, and RTLD_NODELETE then keeps it
            // in place for good.
            dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            break;
          }
        }
        return 0;
      },
      nullptr);
#endif
}

}  // namespace test
