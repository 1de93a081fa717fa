#pragma once

#include <memory>

#include "core/net/http/string_convert_package.h"

// The families of packages. Each is a base for the application's own.
namespace plumwick {

class HttpPublicPackage : public StringConvertPackege {};

class HttpPackage : public StringConvertPackege {
 public:
  /// Put after HttpManager's host address to form the URL.
  virtual std::string MessageAPI() const { return "Unknown"; }
};

class HttpRevPackage : public HttpPackage {};

class HttpSendPackage : public HttpPackage {
 public:
  /// The reply package that this request fills; none in the base.
  virtual std::shared_ptr<HttpRevPackage> RelevantRevPackage() const { return nullptr; }
};

/// The base of the packages of socket connections.
class SocketPackage : public INetPackage {};

}  // namespace plumwick
