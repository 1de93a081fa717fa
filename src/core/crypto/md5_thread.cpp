/*
 * Computes an MD5 in the background, through a JobWatcher on a new scene object that owns the
 * bytes until the digest is done.
 */
#include "core/crypto/md5_thread.h"

namespace plumwick {

kiln::Ref<MD5Thread> MD5Thread::Create(std::string bytes, CryptUtils::Completion onFinished) {
  const kiln::Ref<MD5Thread> watcher = kiln::SceneObject::Create("__MD5Thread__")->AddComponent<MD5Thread>();
  watcher->Watch([bytes = std::move(bytes)] { return CryptUtils::Md5(bytes); }, {}, std::move(onFinished));
  return watcher;
}

void MD5Thread::Describe(kiln::Class<MD5Thread>& c) { c.Base<JobWatcher>(); }

KILN_CLASS(MD5Thread);

void CryptUtils::Md5Asyn(std::string bytes, Completion onFinished) {
  MD5Thread::Create(std::move(bytes), std::move(onFinished));
}

void CryptUtils::Md5FromFileAsyn(const kiln::Path& file, Completion onFinished) {
  // Only the digest runs on the worker; the file is read whole on the calling thread first.
  Md5Asyn(kiln::ReadFile(file), std::move(onFinished));
}

}  // namespace plumwick
