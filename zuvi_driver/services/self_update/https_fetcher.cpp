#include "services/self_update/https_fetcher.hpp"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

#include "services/self_update/update_crypto.hpp"

namespace self_update {
namespace {

constexpr int kTransferTimeoutMs = 30000;

bool answeredOk(QNetworkReply* reply) {
  return reply->error() == QNetworkReply::NoError &&
         reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

QString failure(QNetworkReply* reply, const QString& what) {
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  QString why = status ? QStringLiteral("status %1").arg(status) : reply->errorString();
  return QStringLiteral("Failed to download ") + what + QStringLiteral(" (") + why + u')';
}

// The context of a reply's handlers. Deleted before the reply, it takes the
// handlers off it and destroys them on this thread. Left to the reply's own
// destruction they could be destroyed on Qt's network thread, which clears a
// reply's dropped connections when its request's end meets the reply's
// deletion, and with them what they hold: the answer, the file being written.
QObject* handlersOf(QNetworkReply* reply) { return new QObject(reply); }

// Ends a reply from its own finished handler: the handlers go now, the reply
// once the signal has returned.
void release(QNetworkReply* reply, QObject* handlers) {
  delete handlers;
  reply->deleteLater();
}

}  // namespace

HttpsFetcher::~HttpsFetcher() {
  for (QNetworkReply* reply : network_.findChildren<QNetworkReply*>()) reply->abort();
}

QNetworkReply* HttpsFetcher::start(const QUrl& url) {
  if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) return nullptr;
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(kTransferTimeoutMs);
  return network_.get(request);
}

zuvi::runtime::Task<Fetched> HttpsFetcher::get(const QUrl& url, qint64 limit, const QString& what) {
  zuvi::runtime::Promise<Fetched> answer;
  QNetworkReply* reply = start(url);
  if (!reply) {
    answer.set(zuvi::err(QStringLiteral("Not an https address: ") + url.toString()));
    return answer.task();
  }
  auto body = std::make_shared<QByteArray>();
  auto tooLarge = std::make_shared<bool>(false);
  QObject* handlers = handlersOf(reply);
  QObject::connect(reply, &QNetworkReply::readyRead, handlers, [reply, body, tooLarge, limit] {
    body->append(reply->readAll());
    if (body->size() > limit) {
      *tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, handlers,
                   [reply, handlers, body, tooLarge, answer, what]() mutable {
    release(reply, handlers);
    if (*tooLarge) {
      answer.set(zuvi::err(what + QStringLiteral(" is larger than expected")));
      return;
    }
    if (!answeredOk(reply)) {
      answer.set(zuvi::err(failure(reply, what)));
      return;
    }
    body->append(reply->readAll());
    answer.set(*body);
  });
  return answer.task();
}

zuvi::runtime::Task<Downloaded> HttpsFetcher::download(const QUrl& url, std::shared_ptr<QFile> file,
                                                       qint64 length, std::function<void(qint64)> progress) {
  zuvi::runtime::Promise<Downloaded> answer;
  QNetworkReply* reply = start(url);
  if (!reply) {
    answer.set(zuvi::err(QStringLiteral("Not an https address: ") + url.toString()));
    return answer.task();
  }
  struct Progress {
    Blake2b512 digest;
    qint64 written = 0;
    QString problem;
  };
  auto state = std::make_shared<Progress>();
  auto take = [reply, file, length, state, progress] {
    if (!state->problem.isEmpty()) return;
    // A failed answer's body is an error page, not the file.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) return;
    const QByteArray chunk = reply->readAll();
    if (state->written + chunk.size() > length) {
      state->problem = file->fileName() + QStringLiteral(" is larger than its entry in hashes.json");
      reply->abort();
      return;
    }
    if (file->write(chunk) != chunk.size()) {
      state->problem = QStringLiteral("Cannot write ") + file->fileName();
      reply->abort();
      return;
    }
    state->digest.add(chunk);
    state->written += chunk.size();
    if (progress) progress(state->written);
  };
  QObject* handlers = handlersOf(reply);
  QObject::connect(reply, &QNetworkReply::readyRead, handlers, take);
  QObject::connect(reply, &QNetworkReply::finished, handlers,
                   [reply, handlers, take, state, length, answer, url]() mutable {
    release(reply, handlers);
    take();
    if (!state->problem.isEmpty()) {
      answer.set(zuvi::err(state->problem));
      return;
    }
    if (!answeredOk(reply)) {
      answer.set(zuvi::err(failure(reply, url.fileName())));
      return;
    }
    if (state->written != length) {
      answer.set(zuvi::err(url.fileName() + QStringLiteral(" is shorter than its entry in hashes.json")));
      return;
    }
    answer.set(state->digest.finishBase64());
  });
  return answer.task();
}

}  // namespace self_update
