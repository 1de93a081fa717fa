#pragma once

#include <memory>

#include "kiln/media/module/decoder.h"

/// The media module, which decodes video and sound with the codecs' libraries. It is opened on the first call, so an
/// app that plays nothing never loads them.
namespace kiln::media {

/// The module's entry, loaded on the first call. Main thread only. Throws an Error when the module cannot be loaded.
OpenDecoderFunction DecoderOpener();

/// Opens a file or a device at once. Any thread may, with what DecoderOpener gave. Throws an Error that names it when
/// it cannot be read.
std::unique_ptr<Decoder> OpenDecoder(OpenDecoderFunction open, const DecoderRequest& request);

/// The same on the main thread.
inline std::unique_ptr<Decoder> OpenDecoder(const DecoderRequest& request) {
  return OpenDecoder(DecoderOpener(), request);
}

}  // namespace kiln::media
