// The record files that a pack and its downloads keep: manifests, the download cache, packages and background tasks.

#include "content/hotfix/bgd_tasks.h"
#include "content/packs/download_cache.h"
#include "content/packs/record_json.h"
#include "content/packs/resources_manifest.h"
#include "content/packs/resources_packages.h"
#include "fuzz_app.h"
#include "fuzz_target.h"
#include "kiln/assets/bundle_manifest.h"

using namespace plumwick;

namespace {

template <class Record>
void RoundTrip(std::string_view input) {
  Record record;
  if (!RecordJsonReader<Record>::ReadFromString(record, std::string(input))) return;
  std::string text;
  if (!RecordJsonWriter<Record>::WriteToString(record, text)) return;
  Record again;
  fuzz::Require(RecordJsonReader<Record>::ReadFromString(again, text), "a record reads what it wrote");
  std::string textAgain;
  fuzz::Require(RecordJsonWriter<Record>::WriteToString(again, textAgain) && textAgain == text,
                "a record read from what it wrote writes the same");
}

}  // namespace

FUZZ_TARGET(record) {
  // What is logged goes to the main thread, which needs an app to take it.
  fuzz::App app;
  RoundTrip<ResourcesManifestRawData>(input);
  RoundTrip<DownloadCacheData>(input);
  RoundTrip<ResourcesPackagesData>(input);
  RoundTrip<BGDTasks>(input);
  RoundTrip<std::map<std::string, kiln::BundleManifest::Entry>>(input);
}
