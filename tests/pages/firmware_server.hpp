#pragma once
// The firmware server of a test: an https server on the loopback interface
// that the program trusts and asks for firmware files while it lives.
#include <QSslConfiguration>

#include "network/tls_test_server.hpp"
#include "services/settings/app_settings.hpp"

namespace page_test {

class FirmwareServer : public TlsTestServer {
 public:
  FirmwareServer() : defaultTls_(QSslConfiguration::defaultConfiguration()) {
    trust();
    AppSettings::firmwareServer = base();
  }
  ~FirmwareServer() { QSslConfiguration::setDefaultConfiguration(defaultTls_); }

 private:
  const QSslConfiguration defaultTls_;
};

}  // namespace page_test
