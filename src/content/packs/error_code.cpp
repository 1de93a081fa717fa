/*
 * Gives the reflection system the names of the emErrorCode values, so a value added to the enum
 * has to be listed here as well.
 */
#include "content/packs/error_code.h"

#include "kiln/reflect/class.h"

namespace plumwick {

KILN_ENUM(emErrorCode, None, ParameterError, TimeOut, PreprocessError, LoadMainManifestFailed,
          LoadResourcesManiFestFailed, LoadResourcesPackagesFailed, LoadNewMainManifestFailed,
          LoadNewResourcesManiFestFailed, NotFindAssetBundle, InvalidURL, ServerNoResponse, DownloadFailed,
          DownloadMainConfigFileFailed, DownloadAssetBundleFailed, InvalidPackageName);

}  // namespace plumwick
