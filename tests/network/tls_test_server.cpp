/*
 * Answers https requests on the loopback interface from a table of prepared responses. The
 * constructor has the openssl command write a key and a certificate, loads both into the server's
 * TLS settings and starts listening. From then on the event loop drives the work: data on a
 * connection leads to answer(), which gathers the request, notes its path and writes what serve()
 * stored for it. A response therefore has to be stored before its request arrives.
 */
#include "network/tls_test_server.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return file.readAll();
}

// Runs the openssl command; what it says on failure is kept in `errors`.
// Not through QProcess: Qt starts a child with a clone that shares this
// process's memory, which ThreadSanitizer takes for a fork of the whole
// multi-threaded process; it then stops watching the calling thread and ends
// the process at its next new thread.
void runOpenssl(std::vector<std::string> args, const QString& errors) {
  args.insert(args.begin(), "openssl");
  std::vector<char*> argv;
  // These pointers lead into the strings of `args`, which must stay unchanged until the spawn.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const QByteArray errorsPath = errors.toLocal8Bit();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // The order matters: waitpid runs only if a child was started, and the exit code is read only if
  // the child exited by itself. One killed by a signal counts as a failure too.
  if (failed || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    QFile said(errors);
    const QByteArray why = said.open(QIODevice::ReadOnly) ? said.readAll() : QByteArray("it did not start");
    throw std::runtime_error("openssl could not make the test certificate: " + why.toStdString());
  }
}

QByteArray reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

TlsTestServer::TlsTestServer() {
  const QString key = dir_.filePath("key.pem");
  const QString certificate = dir_.filePath("certificate.pem");
  // -nodes leaves the key without a passphrase, so QSslKey can load it as it is. The
  // subjectAltName has to name the address that base() puts in its URLs, or the client's host
  // check fails even with the certificate trusted.
  runOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
              key.toStdString(), "-out", certificate.toStdString(), "-days", "2", "-subj", "/CN=127.0.0.1",
              "-addext", "subjectAltName=IP:127.0.0.1"},
             dir_.filePath("openssl.log"));
  certificate_ = QSslCertificate(readFile(certificate), QSsl::Pem);
  key_ = QSslKey(readFile(key), QSsl::Ec, QSsl::Pem);
  if (certificate_.isNull() || key_.isNull()) throw std::runtime_error("the test certificate does not load");

  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificate(certificate_);
  tls.setPrivateKey(key_);
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients bring no certificate
  server_.setSslConfiguration(tls);
  QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] {
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (auto* socket = static_cast<QSslSocket*>(server_.nextPendingConnection())) {
      QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] { answer(socket); });
      QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  if (!server_.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("the test server cannot listen");
}

TlsTestServer::~TlsTestServer() { server_.close(); }

void TlsTestServer::trust() const {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.addCaCertificate(certificate_);
  QSslConfiguration::setDefaultConfiguration(tls);
}

// The path needs its leading slash, as it is compared with the one in the request line. Serving a
// path again replaces its response.
void TlsTestServer::serve(const QString& path, Response response) { responses_.insert(path, std::move(response)); }

QString TlsTestServer::base() const { return QStringLiteral("https://127.0.0.1:%1/").arg(server_.serverPort()); }

// base() already ends in a slash, so a leading one is dropped; a doubled slash would reach
// answer() as a different path and get a 404.
QUrl TlsTestServer::url(const QString& path) const { return QUrl(base() + (path.startsWith('/') ? path.mid(1) : path)); }

int TlsTestServer::openConnections() const {
  int open = 0;
  // The sockets are children of the server; the state check leaves out those that are closed but
  // not yet deleted.
  for (auto* socket : server_.findChildren<QSslSocket*>())
    if (socket->state() == QAbstractSocket::ConnectedState) ++open;
  return open;
}

// Runs on each arrival of data, and a request may come in pieces, so its text and progress are
// kept as properties of the socket. The answered mark keeps data that arrives later from causing a
// second response.
void TlsTestServer::answer(QSslSocket* socket) {
  // The request so far; answered once its head is complete.
  QByteArray request = socket->property("request").toByteArray() + socket->readAll();
  socket->setProperty("request", request);
  if (!request.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
  socket->setProperty("answered", true);
  // GET /file.bin HTTP/1.1 splits into three parts, the second being the path; a line without one
  // is recorded as an empty path.
  const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
  const QString path = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
  requests_.append(path);
  const Response response = responses_.value(path, Response{404, "not here", std::nullopt, false});
  QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
  head += "Content-Type: application/octet-stream\r\n";
  head += "Content-Length: " + QByteArray::number(response.announcedLength.value_or(response.body.size())) + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  if (response.stall) return;
  socket->write(response.body);
  // With a made-up length the connection stays open, so the client goes on waiting for the rest
  // and does not see an early close.
  if (!response.announcedLength) socket->disconnectFromHost();
}
