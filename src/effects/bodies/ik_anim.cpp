#include "effects/bodies/ik_anim.h"

namespace plumwick {

using namespace kiln;

namespace {

constexpr char kStartPlay[] = "OnStartPlay";

}  // namespace

void IKAnim::Play(float bufferTime, float delay) {
  if (mIsPlaying) return;
  mPlayIKTime = bufferTime;
  mPlayElapse = 0;
  mIsPlaying = true;
  CancelCalls(kStartPlay);
  CallLater(kStartPlay, delay);
}

void IKAnim::OnStartPlay() {
  for (Bone& bone : Bones) {
    if (bone.Trans) bone.LastRotation = bone.Trans->Rotation();
  }
}

void IKAnim::Stop(float bufferTime) {
  CancelCalls(kStartPlay);
  if (!mIsPlaying) return;
  mIsPlaying = false;
  mStopIKTime = bufferTime;
  mStopElapse = 0;
}

void IKAnim::OnUpdateIK() {
  const float dt = Time::Delta();
  if (!mIsPlaying) {
    if (mStopElapse >= mStopIKTime) return;
    const float t = mStopElapse / mStopIKTime;
    // Every animated rotation is read before any bone turns, since turning a bone turns the bones under it.
    for (Bone& bone : Bones) {
      if (bone.Trans) bone.MotionRotation = bone.Trans->Rotation();
    }
    for (Bone& bone : Bones) {
      if (bone.Trans) bone.Trans->SetRotation(glm::slerp(bone.LastRotation, bone.MotionRotation, t));
    }
    mStopElapse += dt;
    return;
  }
  for (Bone& bone : Bones) {
    if (bone.Trans) bone.MotionRotation = bone.Trans->Rotation();
  }
  for (Bone& bone : Bones) {
    if (bone.Trans) bone.Trans->SetRotation(bone.LastRotation);
  }
  IKCCD::OnUpdateIK();
  for (Bone& bone : Bones) {
    if (bone.Trans) bone.LastRotation = bone.Trans->Rotation();
  }
  if (mPlayElapse >= mPlayIKTime) return;
  const float t = mPlayElapse / mPlayIKTime;
  for (Bone& bone : Bones) {
    if (!bone.Trans) continue;
    bone.LastRotation = glm::slerp(bone.MotionRotation, bone.LastRotation, t);
    bone.Trans->SetRotation(bone.LastRotation);
  }
  mPlayElapse += dt;
}

void IKAnim::Describe(Class<IKAnim>& c) {
  c.Base<IKCCD>()
      .Method("Play", [](IKAnim& self, float bufferTime, float delay) { self.Play(bufferTime, delay); })
      .Names({"bufferTime", "delay"})
      .Method("Play", [](IKAnim& self) { self.Play(); })
      .Method("Stop", [](IKAnim& self, float bufferTime) { self.Stop(bufferTime); })
      .Names({"bufferTime"})
      .Method("Stop", [](IKAnim& self) { self.Stop(); })
      .Method("OnStartPlay", &IKAnim::OnStartPlay, kScript | kMessage);
}

KILN_CLASS(IKAnim);

}  // namespace plumwick
