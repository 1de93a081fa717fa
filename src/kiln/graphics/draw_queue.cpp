#include "kiln/graphics/draw_queue.h"

#include "kiln/graphics/gl/device.h"

namespace kiln {

void DrawQueue::Add(const DrawOrder& order, const DrawStyle& style, const Mesh& mesh, const Matrix4& localToWorld,
                    int part) {
  AddEntry(order, style, true, meshes_.size());
  meshes_.push_back({&mesh, localToWorld, part});
}

void DrawQueue::AddQuad(const DrawOrder& order, const DrawStyle& style, std::span<const Vertex, 4> corners) {
  AddEntry(order, style, false, corners_.size());
  corners_.insert(corners_.end(), corners.begin(), corners.end());
}

void DrawQueue::AddEntry(const DrawOrder& order, const DrawStyle& style, bool isMesh, size_t place) {
  // Things that follow each other in one style share it, which is also what lets them share a draw call.
  if (styles_.empty() || !(styles_.back() == style)) styles_.push_back(style);
  const Material& material = style.material ? *style.material : *Material::ForSprites();
  const int queue = order.queue.value_or(material.Queue());
  entries_.push_back({queue > RenderQueue::kLastOpaque, isMesh, order.layer, order.order, queue, order.distance,
                      static_cast<uint32_t>(styles_.size() - 1), static_cast<uint32_t>(place),
                      static_cast<uint32_t>(entries_.size())});
}

void DrawQueue::Clear() {
  entries_.clear();
  styles_.clear();
  meshes_.clear();
  corners_.clear();
}

void DrawQueue::Sort() {
  const auto isBefore = [](const Entry& a, const Entry& b) {
    if (a.isTransparent != b.isTransparent) return !a.isTransparent;
    if (!a.isTransparent) {
      // Opaque things hide what lies behind them whatever their order, so the nearest go first and spare the rest.
      if (a.queue != b.queue) return a.queue < b.queue;
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      if (a.distance != b.distance) return a.distance < b.distance;
      return a.sequence < b.sequence;
    }
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.sequence < b.sequence;
  };
  // Most frames add things in an order that needs no sorting, as a flat scene does. Ties go by the order of adding, so
  // a plain sort keeps them as a stable one would, without the buffer that one takes each frame.
  if (!std::is_sorted(entries_.begin(), entries_.end(), isBefore))
    std::sort(entries_.begin(), entries_.end(), isBefore);
}

void DrawQueue::DrawOpaque() { Draw(false); }
void DrawQueue::DrawTransparent() { Draw(true); }

void DrawQueue::Draw(bool transparent) {
  const auto first = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.isTransparent; });
  const auto begin = transparent ? first : entries_.begin();
  const auto end = transparent ? entries_.end() : first;
  // A run of quads in one style is drawn in one call. While the run lies in order in `corners_`, as it does for things
  // added one after the other, it is drawn from there; else it is gathered in `batch_`.
  size_t runStart = 0, runEnd = 0;
  uint32_t runStyle = 0;
  const auto flush = [&] {
    if (!batch_.empty()) {
      DrawBatch(styles_[runStyle]);
    } else if (runEnd > runStart) {
      gl::DrawQuads(styles_[runStyle], -1, std::span(corners_).subspan(runStart, runEnd - runStart));
    }
    runStart = runEnd = 0;
  };
  for (auto entry = begin; entry != end; ++entry) {
    const bool isInRun = (runEnd > runStart || !batch_.empty()) && !entry->isMesh &&
                         (entry->style == runStyle || styles_[entry->style] == styles_[runStyle]);
    if (!isInRun) flush();
    if (entry->isMesh) {
      const PlacedMesh& placed = meshes_[entry->place];
      gl::DrawMesh(styles_[entry->style], -1, *placed.mesh, placed.part, placed.localToWorld);
      continue;
    }
    if (!isInRun) {
      runStyle = entry->style;
      runStart = runEnd = entry->place;
    }
    if (batch_.empty() && entry->place == runEnd) {
      runEnd += 4;
      continue;
    }
    if (batch_.empty()) batch_.insert(batch_.end(), corners_.begin() + runStart, corners_.begin() + runEnd);
    batch_.insert(batch_.end(), corners_.begin() + entry->place, corners_.begin() + entry->place + 4);
  }
  flush();
}

void DrawQueue::DrawBatch(const DrawStyle& style) {
  gl::DrawQuads(style, -1, batch_);
  batch_.clear();
}

}  // namespace kiln
