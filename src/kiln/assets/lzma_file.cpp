/*
 * Packs and unpacks single LZMA files by streaming them through liblzma. Coder owns the library's
 * stream: a caller first sets it up as an encoder or a decoder, then Run feeds it the input file
 * and hands each piece of output to a sink. Both directions write inside ReplaceFileInPieces, so
 * an Error thrown halfway abandons the new output. The packer writes the header itself, since the
 * raw encoder produces just the compressed data.
 */
#include "kiln/assets/lzma_file.h"

#include <lzma.h>

#include "kiln/system/error.h"

namespace kiln {
namespace {

constexpr size_t kSettingsSize = 5;
constexpr size_t kLengthSize = 8;
constexpr uint32_t kDictionarySize = 1 << 22;
constexpr uint32_t kFastBytes = 32;

/// A header may ask for a dictionary of any size. This is room for that of the strongest common setting.
constexpr uint64_t kMemoryLimit = 80 << 20;

/// Runs a file through an encoder or a decoder.
class Coder {
 public:
  explicit Coder(const Path& input) : input_(input) {}
  Coder(const Coder&) = delete;
  ~Coder() { lzma_end(&stream); }

  void Check(lzma_ret code) const {
    if (code == LZMA_OK || code == LZMA_STREAM_END) return;
    // liblzma reports LZMA_BUF_ERROR when it can make no progress, which here means that the input
    // ran out before the stream ended.
    const char* fault = code == LZMA_BUF_ERROR                                  ? "is cut short"
                        : code == LZMA_MEMLIMIT_ERROR || code == LZMA_MEM_ERROR ? "needs too much memory"
                                                                                : "is damaged, or is no LZMA file";
    throw Error("{} {}", input_.string(), fault);
  }

  // LZMA_RUN takes in each piece. LZMA_FINISH then says that no more input will come, so an
  // encoder flushes what it holds back and a decoder either ends or fails.
  void Run(const ByteSink& write) {
    ReadFileInPieces(input_, [&](std::string_view piece) {
      stream.next_in = reinterpret_cast<const uint8_t*>(piece.data());
      stream.avail_in = piece.size();
      while (stream.avail_in > 0 && !hasEnded_) Step(LZMA_RUN, write);
    });
    while (!hasEnded_) Step(LZMA_FINISH, write);
  }

  lzma_stream stream = LZMA_STREAM_INIT;

 private:
  void Step(lzma_action action, const ByteSink& write) {
    char buffer[64 * 1024];
    stream.next_out = reinterpret_cast<uint8_t*>(buffer);
    stream.avail_out = sizeof buffer;
    const lzma_ret code = lzma_code(&stream, action);
    Check(code);
    hasEnded_ = code == LZMA_STREAM_END;
    // What is left of avail_out was not filled: with 65000 of the 65536 bytes left, 536 are
    // written. A step may also yield none.
    write({buffer, sizeof buffer - stream.avail_out});
  }

  // A reference, so the path must outlive the coder.
  const Path& input_;
  bool hasEnded_ = false;
};

std::string Header(const lzma_filter& filter, uint64_t length) {
  std::string header(kSettingsSize, '\0');
  lzma_properties_encode(&filter, reinterpret_cast<uint8_t*>(header.data()));
  // Lowest byte first: a length of 300 (0x12C) is written as 2C 01 and six zero bytes.
  for (size_t i = 0; i < kLengthSize; ++i) header += static_cast<char>(length >> 8 * i);
  return header;
}

}  // namespace

void PackLzmaFile(const Path& input, const Path& output) {
  lzma_options_lzma options{.dict_size = kDictionarySize,
                            .lc = LZMA_LC_DEFAULT,
                            .lp = LZMA_LP_DEFAULT,
                            .pb = LZMA_PB_DEFAULT,
                            .mode = LZMA_MODE_NORMAL,
                            .nice_len = kFastBytes,
                            .mf = LZMA_MF_BT4};
  // With its extra flags left at zero, this filter writes no end marker, so a decoder depends on
  // the length in the header.
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  Coder coder(input);
  coder.Check(lzma_raw_encoder(&coder.stream, filters));

  // A failure here is not examined, because Run reads the same file and throws when it cannot.
  std::error_code reportedByTheRead;
  const uint64_t length = std::filesystem::file_size(input, reportedByTheRead);
  ReplaceFileInPieces(output, [&](const ByteSink& write) {
    write(Header(filters[0], length));
    coder.Run(write);
    // The header was written first, from the size measured earlier. If the file has since grown
    // from 100 to 120 bytes, that length would be wrong.
    if (coder.stream.total_in != length) throw Error("{} changed while it was packed", input.string());
  });
}

void UnpackLzmaFile(const Path& input, const Path& output, uint64_t sizeLimit) {
  Coder coder(input);
  coder.Check(lzma_alone_decoder(&coder.stream, kMemoryLimit));
  ReplaceFileInPieces(output, [&](const ByteSink& write) {
    coder.Run([&](std::string_view piece) {
      // total_out already counts this piece, so the check comes before the write and no byte past
      // the limit reaches the output. Exactly sizeLimit bytes are accepted.
      if (coder.stream.total_out > sizeLimit) throw Error("{} holds more than {} bytes", input.string(), sizeLimit);
      write(piece);
    });
  });
}

}  // namespace kiln
