/*
 * Packs or unpacks LZMA files in the background. Both asynchronous functions go through Create,
 * which differs only in the coding function it is given, puts a watcher on a new scene object and
 * leaves the rest to JobWatcher.
 */
#include "core/crypto/lzma_thread.h"

namespace plumwick {

kiln::Ref<LZMAThread> LZMAThread::Create(Coding coding, kiln::Path inFile, kiln::Path outFile, std::string name,
                                         CryptUtils::Completion onFinished) {
  const kiln::Ref<LZMAThread> watcher = kiln::SceneObject::Create("__LZMAThread__")->AddComponent<LZMAThread>();
  watcher->mName = name;
  // Owns copies of the paths and the name, because it runs after Create has returned.
  const Job job = [coding, inFile = std::move(inFile), outFile = std::move(outFile), name] {
    coding(inFile, outFile);
    return name;
  };
  // The name is also the answer on failure, so the completion cannot tell the two cases apart.
  watcher->Watch(job, name, std::move(onFinished));
  return watcher;
}

void LZMAThread::Describe(kiln::Class<LZMAThread>& c) { c.Base<JobWatcher>(); }

KILN_CLASS(LZMAThread);

void CryptUtils::CompressFileLZMAAsyn(kiln::Path inFile, kiln::Path outFile, std::string key, Completion onFinished) {
  LZMAThread::Create(&CompressFileLZMA, std::move(inFile), std::move(outFile), std::move(key), std::move(onFinished));
}

void CryptUtils::DecompressFileLZMAAsyn(kiln::Path inFile, kiln::Path outFile, std::string key, Completion onFinished) {
  LZMAThread::Create(&DecompressFileLZMA, std::move(inFile), std::move(outFile), std::move(key), std::move(onFinished));
}

}  // namespace plumwick
