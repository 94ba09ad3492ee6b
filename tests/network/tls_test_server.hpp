#pragma once
// An https server on the loopback interface for tests, with a certificate
// made for the test run (a fresh key and a self-signed certificate for
// 127.0.0.1, valid for two days). The program's https-only rule stays on:
// a test trusts the certificate (trust()) instead.
//
//   TlsTestServer server;
//   server.trust();
//   server.serve("/firmware/menu_img/17/27FB8567.bin", {200, bytes});
//   ... fetch server.url("/firmware/menu_img/17/27FB8567.bin") ...
//
// Runs on the test's event loop. Unknown paths answer 404.
#include <QByteArray>
#include <QHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <optional>

class TlsTestServer {
 public:
  struct Response {
    int status = 200;
    QByteArray body;
    // Announced instead of the body's own length (a larger file than sent).
    std::optional<qint64> announcedLength;
    // Sends the head and then nothing more: a transfer that never ends.
    bool stall = false;
  };

  // Makes the key and certificate (with the openssl command) and listens on
  // 127.0.0.1 at a free port. Throws when either fails.
  TlsTestServer();
  ~TlsTestServer();

  // Adds the certificate to the trusted ones of every later TLS connection
  // of this process.
  void trust() const;

  void serve(const QString& path, Response response);
  // "https://127.0.0.1:<port>/" and a path under it.
  QString base() const;
  QUrl url(const QString& path) const;

  // The paths asked for, in order.
  const QStringList& requests() const { return requests_; }
  // Connections that are still open (a stalled transfer keeps one).
  int openConnections() const;

 private:
  void answer(QSslSocket* socket);

  QTemporaryDir dir_;
  QSslCertificate certificate_;
  QSslKey key_;
  QSslServer server_;
  QHash<QString, Response> responses_;
  QStringList requests_;
};
