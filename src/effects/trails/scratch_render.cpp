/*
 * Holds the points of one ribbon in a fixed array and turns them into triangles on each draw.
 * Render is the driver: it builds the vertices, draws them once per material pass and then lets
 * DieOut remove the oldest point when its time has come. Points move to the front of the array as
 * old ones leave, so index 0 stays the oldest.
 */
#include "effects/trails/scratch_render.h"

#include "kiln/graphics/draw.h"
#include "kiln/system/time.h"

namespace plumwick {

using namespace kiln;

namespace {

/// The direction from a to b, or none where they meet, so that no point of a ribbon is ever non-finite.
Vector2 Unit(const Vector2& from, const Vector2& to) {
  const Vector2 d = to - from;
  const float length = glm::length(d);
  return length > 0 ? d / length : Vector2(0);
}

}  // namespace

PMScratchRender::PMScratchRender() = default;

void PMScratchRender::SetProperties(std::shared_ptr<Material> mat, float with, float forwardLength,
                                    const Color& bottomColor, const Color& topColor, const Color& midColor,
                                    float zvalue, float dieoutTime, float minWith) {
  mMaterial = std::move(mat);
  mScratchWith = with;
  mForwardLength = forwardLength;
  mBottomColor = bottomColor;
  mTopColor = topColor;
  mMidColor = midColor;
  mZValue = zvalue;
  mDieoutTime = dieoutTime;
  mMinWith = minWith;
}

void PMScratchRender::Clear() {
  mLastIndex = 0;
  if (Effect) Effect->emissionEnabled = false;
}

void PMScratchRender::AddNewPoint(const Vector2& point) {
  if (mLastIndex == MaxIndex) {
    // Shifts the points down by one, which loses the oldest and frees the last place.
    std::move(mPaths.begin() + 1, mPaths.end(), mPaths.begin());
    mPaths[MaxIndex - 1] = point;
    return;
  }
  mPaths[static_cast<size_t>(mLastIndex++)] = point;
}

void PMScratchRender::AddScratch(const Vector2& star, const Vector2& end) {
  // No drag holds a slash, so its owner's pool can reuse it once it has shrunk to two points.
  IsUsed = false;
  Clear();
  const Vector2 direction = Unit(star, end);
  const float length = glm::length(end - star);
  for (int i = 0; i < MaxIndex; ++i) {
    // Twelve points have eleven gaps: point 0 falls on the start and point 11, at 11/11 of the
    // length, on the end.
    AddNewPoint(star + direction * (static_cast<float>(i) * length / (MaxIndex - 1)));
  }
}

void PMScratchRender::Put(const Vector2& point, const Color32& color) {
  mVertexes[static_cast<size_t>(mVertexCount++)] = {{point, mZValue}, {0, 0}, color};
}

// Needs at least three points, which CanRender ensures. A full ribbon of 12 makes 60 vertices a
// side (3 at the tail, 9 segments of 6, 3 at the head), 120 in all, within the buffer's 144.
void PMScratchRender::BuildVertices() {
  const int n = mLastIndex;
  for (int i = 1; i <= n - 2; ++i) {
    // The ribbon widens towards its newest end: at a width of 0.015, point 1 gets 0.00125 and
    // point 10 gets 0.0125, never less than the minimum.
    const float half = std::max(static_cast<float>(i) / MaxIndex * mScratchWith, mMinWith);
    const Vector2 d = Unit(mPaths[i], mPaths[i + 1]);
    const Vector2 normal{-d.y, d.x};
    mUpper[i] = mPaths[i] + normal * half;
    mLower[i] = mPaths[i] - normal * half;
  }
  // The head lies beyond the newest point, along the last segment.
  const Vector2 head = mPaths[n - 1] + Unit(mPaths[n - 2], mPaths[n - 1]) * mForwardLength;
  const Color32 tip = Color32::From(Color::From((mTopColor.ToVector() + mBottomColor.ToVector()) * 0.5f));
  const Color32 mid = Color32::From(mMidColor);
  const Color32 top = Color32::From(mTopColor);
  const Color32 bottom = Color32::From(mBottomColor);
  const auto centre = [&](int i) { return i == 0 ? tip : mid; };
  mVertexCount = 0;
  for (const bool upper : {true, false}) {
    const auto& edge = upper ? mUpper : mLower;
    const Color32 edgeColor = upper ? top : bottom;
    const auto side = [&] {
      for (int i = 1; i <= n - 3; ++i) {
        Put(mPaths[i], mid);
        Put(mPaths[i + 1], mid);
        Put(edge[i], edgeColor);
        Put(edge[i], edgeColor);
        Put(edge[i + 1], edgeColor);
        Put(mPaths[i + 1], mid);
      }
    };
    if (upper) {
      Put(mPaths[0], centre(0));
      Put(mPaths[1], mid);
      Put(edge[1], edgeColor);
      side();
      Put(mPaths[n - 2], mid);
      Put(head, tip);
      Put(edge[n - 2], edgeColor);
    } else {
      Put(mPaths[n - 2], mid);
      Put(head, tip);
      Put(edge[n - 2], edgeColor);
      side();
      Put(mPaths[0], centre(0));
      Put(mPaths[1], mid);
      Put(edge[1], edgeColor);
    }
  }
}

// Removes at most one point a call, and the timer restarts from zero: with an interval of 0.02 and
// frames of 0.016 seconds, a point goes every second frame.
void PMScratchRender::DieOut() {
  mDieoutTimeRec += Time::Delta();
  if (mDieoutTimeRec < mDieoutTime) return;
  mDieoutTimeRec = 0;
  if (mLastIndex == 0) return;
  std::move(mPaths.begin() + 1, mPaths.begin() + mLastIndex, mPaths.begin());
  --mLastIndex;
}

void PMScratchRender::Render() {
  // Returns before DieOut, so a ribbon of two points stays at two.
  if (!CanRender()) return;
  BuildVertices();
  if (mMaterial) {
    DrawStyle style;
    style.material = mMaterial.get();
    const int passes = mMaterial->PassCount();
    for (int pass = 0; pass < passes; ++pass) {
      const Draw::Scope scope;
      Draw::LoadUnitSpace();
      Draw::Triangles(style, Vertices(), pass);
    }
  }
  DieOut();
}

}  // namespace plumwick
