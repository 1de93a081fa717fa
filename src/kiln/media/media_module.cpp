/*
 * Loads the decoder library at run time and opens decoders through the one function looked up in
 * it. The load happens when the service is first asked for; a failure is kept as text and thrown
 * by DecoderOpener, so the program itself starts without the library.
 */
#include "kiln/media/media_module.h"

#include <dlfcn.h>

#include <filesystem>

#include "kiln/system/error.h"
#include "kiln/system/service.h"

namespace kiln::media {
namespace {

constexpr char kModuleFile[] = "libkiln_media.so";

/// lib/plumwick, beside the folder of the running program.
std::filesystem::path ModuleFolder() {
  // Goes up two levels from the executable: /opt/game/bin/app gives /opt/game/lib/plumwick.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "plumwick";
}

struct MediaModule {
  MediaModule() {
    const std::string file = (ModuleFolder() / kModuleFile).string();
    // Never unloaded: a decoder may still be finishing on a worker when the Engine ends.
    handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
      failure = dlerror();
      return;
    }
    open = reinterpret_cast<OpenDecoderFunction>(dlsym(handle, kOpenDecoder));
    if (!open) failure = fmt::format("{} lacks {}", file, kOpenDecoder);
  }

  ~MediaModule() {
    // Because of RTLD_NODELETE this gives back the handle but leaves the code mapped.
    if (handle) dlclose(handle);
  }

  void* handle = nullptr;
  OpenDecoderFunction open = nullptr;
  std::string failure;
};

}  // namespace

OpenDecoderFunction DecoderOpener() {
  const MediaModule& module = Service<MediaModule>();
  if (!module.open) throw Error("the media module cannot be loaded: {}", module.failure);
  return module.open;
}

std::unique_ptr<Decoder> OpenDecoder(OpenDecoderFunction open, const DecoderRequest& request) {
  try {
    return std::unique_ptr<Decoder>(open(request));
  } catch (const std::exception& failure) {
    // Adds the url, since the decoder's own message may not say which file failed.
    throw Error("{}: {}", request.url, failure.what());
  }
}

}  // namespace kiln::media
