#pragma once
// An https server on the loopback interface for the update tests. Its TLS
// certificate is made for the test run (a fresh key, valid for 127.0.0.1
// only) and trusted by this process alone; certificate checks stay on. It
// answers GET requests with the files it was given, 404 for anything else,
// and remembers which paths were asked for.
#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QStringList>
#include <map>

namespace update_test {

class TlsTestServer : public QObject {
 public:
  TlsTestServer();

  // "https://127.0.0.1:<port>/"
  QString base() const;
  const QSslCertificate& certificate() const { return certificate_; }

  void serve(const QString& path, const QByteArray& body, int status = 200);
  void remove(const QString& path);
  // Request paths in the order they came.
  const QStringList& requested() const { return requested_; }

  // Adds the certificate to the authorities this process trusts.
  void trustInThisProcess() const;

 private:
  void answer(QSslSocket* socket);

  QSslServer server_;
  QSslCertificate certificate_;
  QSslKey key_;
  std::map<QString, std::pair<int, QByteArray>> files_;
  QStringList requested_;
};

// A self-signed certificate and its key, made with OpenSSL.
struct TestCertificate {
  QSslCertificate certificate;
  QSslKey key;
};
TestCertificate makeCertificate(const QString& ipAddress);

// An Ed25519 key pair for signing archive descriptions.
class SigningKey {
 public:
  SigningKey();
  ~SigningKey();
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  // The raw 32-byte public key in standard base64.
  QString publicKeyBase64() const;
  // The 64-byte signature of `message` in standard base64.
  QByteArray sign(const QByteArray& message) const;

 private:
  struct Pair;
  Pair* pair_;
};

}  // namespace update_test
