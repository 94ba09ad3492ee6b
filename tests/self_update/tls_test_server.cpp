/*
 * Builds a self-signed P-256 certificate with OpenSSL, hands it to Qt as PEM text and answers
 * HTTPS requests with it. The constructor makes the certificate, sets up TLS and starts listening,
 * so base() has its port as soon as the object exists; clients relying on the default trust list
 * need trustInThisProcess() first. Bytes from an accepted socket go to answer(), which looks up
 * the path in files_, the map that serve() and remove() edit, and closes the connection after one
 * reply. The Ed25519 key pair is independent of the TLS key and signs messages, not connections.
 */
#include "self_update/tls_test_server.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <QHostAddress>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <stdexcept>

namespace update_test {
namespace {

// The length is needed because a memory BIO does not end its data with a null byte. The bytes are
// copied, so the result outlives the BIO.
QByteArray bioText(BIO* bio) {
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  return QByteArray(data, int(length));
}

void addExtension(X509* certificate, int id, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The certificate stands for both issuer and subject because it signs itself.
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
  if (!extension) throw std::runtime_error("cannot make a certificate extension");
  // The certificate takes a copy, so the extension is still ours to free; -1 appends it.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

}  // namespace

TestCertificate makeCertificate(const QString& ipAddress) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) throw std::runtime_error("cannot make a key");
  X509* certificate = X509_new();
  // The field counts from zero: 2 means X.509 version 3, which extensions require.
  X509_set_version(certificate, 2);
  // A subject of its own: trust stores find a certificate's issuer by name.
  const quint32 serial = QRandomGenerator::global()->bounded(1u, 0x7FFFFFFFu);
  // The upper bound is exclusive, so the serial is at least 1 and fits a 32-bit long.
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), long(serial));
  // Starting an hour back makes the certificate valid at once, even with a small clock difference.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  const QByteArray ip = ipAddress.toLatin1();
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(ip.constData()), -1,
                             -1, 0);
  const QByteArray organisation = "update test " + QByteArray::number(serial);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(organisation.constData()), -1, -1, 0);
  // The issuer is a copy of the subject, so both name entries must be in place by now. The name
  // belongs to the certificate and is not freed separately.
  X509_set_issuer_name(certificate, name);
  // Its own authority: the test trusts it directly.
  addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
  addExtension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
  addExtension(certificate, NID_subject_alt_name, ("IP:" + ip).constData());
  // Signing comes last because the signature covers the fields and extensions set above.
  if (!X509_sign(certificate, key, EVP_sha256())) throw std::runtime_error("cannot sign the certificate");

  BIO* certificateText = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(certificateText, certificate);
  BIO* keyText = BIO_new(BIO_s_mem());
  // No cipher is given, so the key is written unencrypted and Qt can read it without a passphrase.
  PEM_write_bio_PrivateKey(keyText, key, nullptr, nullptr, 0, nullptr, nullptr);
  TestCertificate made{QSslCertificate(bioText(certificateText), QSsl::Pem),
                       QSslKey(bioText(keyText), QSsl::Ec, QSsl::Pem)};
  BIO_free(certificateText);
  BIO_free(keyText);
  X509_free(certificate);
  EVP_PKEY_free(key);
  // Qt reports unreadable PEM through null objects, not exceptions.
  if (made.certificate.isNull() || made.key.isNull()) throw std::runtime_error("Qt cannot read the certificate");
  return made;
}

TlsTestServer::TlsTestServer() {
  TestCertificate made = makeCertificate(QStringLiteral("127.0.0.1"));
  certificate_ = made.certificate;
  key_ = made.key;
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setLocalCertificate(certificate_);
  configuration.setPrivateKey(key_);
  configuration.setPeerVerifyMode(QSslSocket::VerifyNone);  // the clients are not asked for certificates
  server_.setSslConfiguration(configuration);
  connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
    // One signal may stand for several queued connections, so the queue is emptied.
    while (QTcpSocket* next = server_.nextPendingConnection()) {
      auto* socket = static_cast<QSslSocket*>(next);
      connect(socket, &QSslSocket::readyRead, this, [this, socket] { answer(socket); });
      connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  // No port is named, so the system picks a free one.
  if (!server_.listen(QHostAddress::LocalHost)) throw std::runtime_error("the test server cannot listen");
}

QString TlsTestServer::base() const { return QStringLiteral("https://127.0.0.1:%1/").arg(server_.serverPort()); }

// A path is stored as the request line spells it, with the leading slash. Serving it again
// replaces the earlier body and status.
void TlsTestServer::serve(const QString& path, const QByteArray& body, int status) { files_[path] = {status, body}; }

void TlsTestServer::remove(const QString& path) { files_.erase(path); }

// Changes the process-wide default, which configurations already copied from it do not follow.
void TlsTestServer::trustInThisProcess() const {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.addCaCertificate(certificate_);
  QSslConfiguration::setDefaultConfiguration(configuration);
}

// Runs on each readyRead. A request may come in pieces, so the bytes so far are kept in a property
// of the socket until the blank line arrives.
void TlsTestServer::answer(QSslSocket* socket) {
  QByteArray request = socket->property("request").toByteArray() + socket->readAll();
  socket->setProperty("request", request);
  const qsizetype end = request.indexOf("\r\n\r\n");
  if (end < 0) return;  // the headers are not complete yet
  socket->setProperty("request", QByteArray());
  // "GET /a HTTP/1.1" splits into three parts, and the second is the path. A line without a space
  // gives an empty path.
  const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
  const QString path = line.size() >= 2 ? QString::fromLatin1(line[1]) : QString();
  requested_ << path;
  const auto found = files_.find(path);
  const int status = found == files_.end() ? 404 : found->second.first;
  const QByteArray body = found == files_.end() ? QByteArray("not here") : found->second.second;
  QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") +
                     "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  socket->write(reply);
  // Qt sends the bytes still waiting to be written before it closes.
  socket->disconnectFromHost();
}

// Defined here so that the header needs no OpenSSL types.
struct SigningKey::Pair {
  EVP_PKEY* key = nullptr;
};

SigningKey::SigningKey() : pair_(new Pair) {
  pair_->key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (!pair_->key) throw std::runtime_error("cannot make an Ed25519 key");
}

SigningKey::~SigningKey() {
  EVP_PKEY_free(pair_->key);
  delete pair_;
}

QString SigningKey::publicKeyBase64() const {
  unsigned char raw[32];
  std::size_t length = sizeof raw;
  EVP_PKEY_get_raw_public_key(pair_->key, raw, &length);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), int(length)).toBase64());
}

QByteArray SigningKey::sign(const QByteArray& message) const {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char signature[64];
  std::size_t length = sizeof signature;
  // Ed25519 does its own hashing, so no digest is named and the message is signed in one call.
  EVP_DigestSignInit(context, nullptr, nullptr, nullptr, pair_->key);
  EVP_DigestSign(context, signature, &length, reinterpret_cast<const unsigned char*>(message.constData()),
                 std::size_t(message.size()));
  EVP_MD_CTX_free(context);
  return QByteArray(reinterpret_cast<const char*>(signature), int(length)).toBase64();
}

}  // namespace update_test
