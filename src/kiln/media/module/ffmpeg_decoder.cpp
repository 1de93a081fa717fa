extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "kiln/media/module/decoder.h"

namespace kiln::media {
namespace {

// The buffer starts as zeros and av_strerror writes a general text for a code it does not know, so
// the result is always a proper string.
std::string Describe(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

[[noreturn]] void Fail(const std::string& what, int code) { throw std::runtime_error(what + ": " + Describe(code)); }

struct FormatCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
struct ResamplerFreer {
  void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};

/// One stream of the file and its decoder.
struct Track {
  // Stays -1, with no codec, when the file has no such stream; IsOpen then keeps the track out of
  // every loop.
  int index = -1;
  std::unique_ptr<AVCodecContext, CodecCloser> codec;
  AVRational timeBase{1, 1};
  // Set once the codec has given its last frame after the end of the input, and cleared by Rewind.
  bool isDrained = false;

  bool IsOpen() const { return codec != nullptr; }
};

// Reads packets from the input, hands each to the video or the audio codec, and turns the frames
// that come out into RGBA pictures and 16-bit sound. The constructor does all the opening, and
// whatever it had opened is freed by its owners if it throws.
class FfmpegDecoder final : public Decoder {
 public:
  explicit FfmpegDecoder(const DecoderRequest& request) : isDevice_(!request.format.empty()) {
    const AVInputFormat* format = nullptr;
    if (isDevice_) {
      avdevice_register_all();
      format = av_find_input_format(request.format.c_str());
      if (!format) throw std::runtime_error("there is no device of the kind \"" + request.format + "\"");
    }
    AVDictionary* options = nullptr;
    // A size is asked for only when both sides are given: 640 and 480 become "640x480".
    if (request.width > 0 && request.height > 0) {
      av_dict_set(&options, "video_size",
                  (std::to_string(request.width) + "x" + std::to_string(request.height)).c_str(), 0);
    }
    if (request.frameRate > 0) av_dict_set(&options, "framerate", std::to_string(request.frameRate).c_str(), 0);
    AVFormatContext* opened = nullptr;
    const int result = avformat_open_input(&opened, request.url.c_str(), format, &options);
    // The open call leaves the options it did not use in the dictionary, so it is freed on both
    // paths, before Fail can throw. After a failure there is no context to close.
    av_dict_free(&options);
    if (result < 0) Fail("cannot open \"" + request.url + "\"", result);
    input_.reset(opened);
    if (const int found = avformat_find_stream_info(input_.get(), nullptr); found < 0) Fail("cannot read it", found);

    OpenTrack(AVMEDIA_TYPE_VIDEO, video_);
    OpenTrack(AVMEDIA_TYPE_AUDIO, audio_);
    if (!video_.IsOpen() && !audio_.IsOpen()) throw std::runtime_error("it holds neither pictures nor sound");

    if (video_.IsOpen()) {
      facts_.width = video_.codec->width;
      facts_.height = video_.codec->height;
    }
    if (audio_.IsOpen()) {
      // More than two channels are mixed down to two by Resample, so 5.1 sound is announced as 2.
      // The rate stays that of the file.
      facts_.channels = std::min(audio_.codec->ch_layout.nb_channels, 2);
      facts_.rate = audio_.codec->sample_rate;
      if (facts_.channels < 1 || facts_.rate < 1) throw std::runtime_error("its sound has no format");
    }
    // FFmpeg counts this in millionths of a second: 12500000 becomes 12.5.
    if (!isDevice_ && input_->duration != AV_NOPTS_VALUE && input_->duration > 0) {
      facts_.duration = static_cast<double>(input_->duration) / AV_TIME_BASE;
    }
    // Many files do not start at 0. Without a start time here, the first timestamp that SecondsOf
    // meets becomes the origin.
    if (input_->start_time != AV_NOPTS_VALUE) origin_ = static_cast<double>(input_->start_time) / AV_TIME_BASE;
    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    if (!packet_ || !frame_) throw std::runtime_error("out of memory");
  }

  const StreamFacts& Facts() const override { return facts_; }

  bool Decode(std::vector<DecodedPicture>& pictures, std::vector<DecodedSound>& sounds) override {
    for (;;) {
      // Frames are taken before more is read, since one packet may give several and a full codec
      // accepts no more. A packet is read only when neither track has a frame to give.
      if (Receive(video_, pictures, sounds) || Receive(audio_, pictures, sounds)) return true;
      if (isAtEnd_) {
        // The end of the input is not the end of the frames: codecs hold some back, and only when
        // each open track has given its last is there nothing left.
        if ((!video_.IsOpen() || video_.isDrained) && (!audio_.IsOpen() || audio_.isDrained)) return false;
        continue;
      }
      ReadPacket();
    }
  }

  void Rewind() override {
    if (isDevice_) return;
    // With -1 for the stream, the seek counts in AV_TIME_BASE units, as start_time does. The
    // backward flag allows a key frame before that point.
    const int64_t start = input_->start_time == AV_NOPTS_VALUE ? 0 : input_->start_time;
    if (const int result = av_seek_frame(input_.get(), -1, start, AVSEEK_FLAG_BACKWARD); result < 0) {
      Fail("cannot go back to its beginning", result);
    }
    for (Track* track : {&video_, &audio_}) {
      if (!track->IsOpen()) continue;
      // A codec that has been drained refuses new packets until it is flushed. The origin is kept,
      // so the times of the new lap start from the beginning again.
      avcodec_flush_buffers(track->codec.get());
      track->isDrained = false;
    }
    isAtEnd_ = false;
  }

 private:
  void OpenTrack(AVMediaType type, Track& track) {
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(input_.get(), type, -1, -1, &codec, 0);
    // Not an error: the track stays closed, and a file with only pictures or only sound still
    // opens.
    if (index < 0 || !codec) return;
    const AVStream* stream = input_->streams[index];
    track.codec.reset(avcodec_alloc_context3(codec));
    if (!track.codec) throw std::runtime_error("out of memory");
    if (const int result = avcodec_parameters_to_context(track.codec.get(), stream->codecpar); result < 0) {
      Fail("its streams cannot be read", result);
    }
    // Tells the decoder the unit of the timestamps on its packets.
    track.codec->pkt_timebase = stream->time_base;
    // 0 lets the library choose the number of threads.
    track.codec->thread_count = 0;
    if (const int result = avcodec_open2(track.codec.get(), codec, nullptr); result < 0) {
      Fail(std::string("cannot decode its ") + codec->name, result);
    }
    track.index = index;
    track.timeBase = stream->time_base;
  }

  void ReadPacket() {
    const int result = av_read_frame(input_.get(), packet_.get());
    // Nothing to read yet, as a device may answer; Decode goes round and asks again.
    if (result == AVERROR(EAGAIN)) return;
    if (result < 0) {
      // Damage at the end of a file reads as its end: what came before it still plays.
      if (result != AVERROR_EOF && !isDevice_ && result != AVERROR_INVALIDDATA) Fail("cannot read on", result);
      isAtEnd_ = true;
      for (Track* track : {&video_, &audio_}) {
        // An empty packet tells the codec that no more will come, so it gives out the frames it
        // held back and then AVERROR_EOF, which sets isDrained.
        if (track->IsOpen()) avcodec_send_packet(track->codec.get(), nullptr);
      }
      return;
    }
    for (Track* track : {&video_, &audio_}) {
      // Packets of other streams, such as subtitles, match neither track and are dropped below.
      if (!track->IsOpen() || packet_->stream_index != track->index) continue;
      const int sent = avcodec_send_packet(track->codec.get(), packet_.get());
      if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) Fail("cannot decode it", sent);
      // Counted over both tracks together: 50 are passed over, and the 51st fails.
      if (sent == AVERROR_INVALIDDATA && ++damagedPackets_ > kMostDamagedPackets) Fail("it is damaged", sent);
    }
    // The same packet is used for each read, so its data must be released first.
    av_packet_unref(packet_.get());
  }

  // Adds at most one picture or sound. False means that the codec wants more input, or that the
  // track is closed or drained.
  bool Receive(Track& track, std::vector<DecodedPicture>& pictures, std::vector<DecodedSound>& sounds) {
    if (!track.IsOpen() || track.isDrained) return false;
    const int result = avcodec_receive_frame(track.codec.get(), frame_.get());
    if (result == AVERROR(EAGAIN)) return false;
    if (result == AVERROR_EOF) {
      track.isDrained = true;
      return false;
    }
    if (result < 0) Fail("cannot decode it", result);
    const double seconds = SecondsOf(track, frame_->best_effort_timestamp);
    if (&track == &video_) {
      pictures.push_back(Convert(*frame_, seconds));
    } else {
      sounds.push_back(Resample(*frame_, seconds));
    }
    av_frame_unref(frame_.get());
    return true;
  }

  double SecondsOf(const Track& track, int64_t timestamp) {
    // A frame without a time gets the last one worked out, for whichever track that was.
    if (timestamp == AV_NOPTS_VALUE) return lastSeconds_;
    const double seconds = static_cast<double>(timestamp) * av_q2d(track.timeBase);
    if (!origin_) origin_ = seconds;
    // A timestamp of 180000 in units of 1/90000 is 2.0 seconds; with an origin of 1.4 it shows at
    // 0.6. Frames from before the origin are held at 0.
    lastSeconds_ = std::max(0.0, seconds - *origin_);
    return lastSeconds_;
  }

  DecodedPicture Convert(const AVFrame& frame, double seconds) {
    if (frame.width < 1 || frame.height < 1) throw std::runtime_error("a picture has no size");
    // The call keeps the old scaler if size and format are the same, and otherwise frees it and
    // makes another. So the pointer is released first, or it would be freed twice.
    scaler_.reset(sws_getCachedContext(scaler_.release(), frame.width, frame.height,
                                       static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                                       AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler_) throw std::runtime_error("its pictures cannot be converted");
    DecodedPicture picture{frame.width, frame.height, seconds, {}};
    const int stride = frame.width * 4;
    picture.rgba.resize(static_cast<size_t>(stride) * frame.height);
    // Written from the last row up, so that the bottom row comes first.
    uint8_t* rows[4] = {picture.rgba.data() + static_cast<size_t>(stride) * (frame.height - 1)};
    // A negative stride walks up through the memory: for 4 by 3 pixels the stride is 16, and the
    // rows go to offsets 32, 16 and 0.
    int strides[4] = {-stride};
    sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, rows, strides);
    return picture;
  }

  DecodedSound Resample(const AVFrame& frame, double seconds) {
    // Made from the first frame of sound, as the input format is taken from the frame itself, and
    // kept for those that follow.
    if (!resampler_) {
      AVChannelLayout layout;
      av_channel_layout_default(&layout, facts_.channels);
      SwrContext* made = nullptr;
      const int result = swr_alloc_set_opts2(&made, &layout, AV_SAMPLE_FMT_S16, facts_.rate,
                                             const_cast<AVChannelLayout*>(&frame.ch_layout),
                                             static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
      // Owned before the check, so a resampler that fails to start is still freed.
      resampler_.reset(made);
      if (result < 0 || swr_init(resampler_.get()) < 0) throw std::runtime_error("its sound cannot be converted");
    }
    DecodedSound sound{seconds, {}};
    // An upper bound that includes samples the resampler still holds. The vector is cut to the
    // true count afterwards: 1024 frames in stereo leave 2048 samples.
    const int room = swr_get_out_samples(resampler_.get(), frame.nb_samples);
    if (room <= 0) return sound;
    sound.samples.resize(static_cast<size_t>(room) * facts_.channels);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sound.samples.data())};
    const int frames =
        swr_convert(resampler_.get(), out, room, const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
    if (frames < 0) Fail("its sound cannot be converted", frames);
    sound.samples.resize(static_cast<size_t>(frames) * facts_.channels);
    return sound;
  }

  /// A few damaged packets are passed over, as players do; a stream of them is no video.
  static constexpr int kMostDamagedPackets = 50;

  bool isDevice_;
  std::unique_ptr<AVFormatContext, FormatCloser> input_;
  Track video_;
  Track audio_;
  StreamFacts facts_;
  std::unique_ptr<AVPacket, PacketFreer> packet_;
  std::unique_ptr<AVFrame, FrameFreer> frame_;
  std::unique_ptr<SwsContext, ScalerFreer> scaler_;
  std::unique_ptr<SwrContext, ResamplerFreer> resampler_;
  // Empty until a start is known, so that an origin of 0 can be told from none.
  std::optional<double> origin_;
  double lastSeconds_ = 0;
  int damagedPackets_ = 0;
  bool isAtEnd_ = false;
};

}  // namespace
}  // namespace kiln::media

// C linkage keeps the name plain, so that it can be found as kOpenDecoder. The caller owns the
// decoder that it returns.
extern "C" kiln::media::Decoder* KilnOpenDecoder(const kiln::media::DecoderRequest& request) {
  // Holds for the whole process; failures are reported by exceptions instead.
  av_log_set_level(AV_LOG_QUIET);
  return new kiln::media::FfmpegDecoder(request);
}
