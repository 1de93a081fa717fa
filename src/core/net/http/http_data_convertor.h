#pragma once

#include "core/net/http/http_packages.h"
#include "kiln/net/transfer.h"

namespace plumwick {

/// Turns send packages into request bodies, and replies into packages. HttpManager needs one, and brings none.
class IHttpDataConvertor {
 public:
  virtual ~IHttpDataConvertor() = default;

  /// May add to `headers`, which go with the request.
  virtual std::string ConvertSendNetDataToBytes(const HttpSendPackage& package, kiln::HttpHeaders& headers) = 0;

  /// `package` is the send package's RelevantRevPackage, and may be none.
  virtual void FillRevNetData(const std::shared_ptr<HttpRevPackage>& package, const std::string& reply,
                              const kiln::HttpHeaders& replyHeaders) = 0;
};

}  // namespace plumwick
