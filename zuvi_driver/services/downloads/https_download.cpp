/*
 * Runs one GET and turns each way it can end into a single Answer. Refused scheme, finished reply
 * and destruction all lead to finish(), which gives up the callback as it calls it. The size cap
 * works by aborting the reply, and that abort comes back through onFinished(), where tooLarge_
 * selects the message.
 */
#include "services/downloads/https_download.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

HttpsDownload::HttpsDownload(const QUrl& url, qint64 maxBytes, std::function<void(Answer)> done, QObject* parent)
    : QObject(parent), url_(url), maxBytes_(maxBytes), done_(std::move(done)) {
  if (url_.scheme() != QLatin1String("https")) {
    // Answered from the event loop, as every other answer.
    QTimer::singleShot(0, this, [this] {
      finish(zuvi::err(QStringLiteral("Refusing to download %1: not an https address").arg(url_.toString())));
    });
    return;
  }
  network_ = new QNetworkAccessManager(this);
  QNetworkRequest request(url_);
  request.setTransferTimeout(kTimeLimitMs);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  reply_ = network_->get(request);
  connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    // A server may announce no length; the received count below then enforces the cap alone.
    if (length.isValid()) refuseIfTooLarge(length.toLongLong());
  });
  connect(reply_, &QNetworkReply::downloadProgress, this,
          [this](qint64 received, qint64 total) {
            refuseIfTooLarge(received);
            if (progress_ && !tooLarge_) progress_(received, total);
          });
  connect(reply_, &QNetworkReply::finished, this, &HttpsDownload::onFinished);
}

HttpsDownload::~HttpsDownload() {
  if (QNetworkReply* reply = reply_) {
    // Cleared and disconnected first: abort() emits finished at once, which would run onFinished()
    // on an object being destroyed.
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
  }
  // Nothing when the answer has come already.
  finish(zuvi::err(QStringLiteral("Failed to download %1: Download stopped").arg(url_.toString())));
}

void HttpsDownload::refuseIfTooLarge(qint64 announcedOrReceived) {
  // A body of exactly maxBytes_ still passes.
  if (tooLarge_ || announcedOrReceived <= maxBytes_ || !reply_) return;
  // Set before abort(), because onFinished() runs inside that call and reads it.
  tooLarge_ = true;
  reply_->abort();
}

void HttpsDownload::onFinished() {
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  reply->deleteLater();
  const QString url = url_.toString();
  // Comes first, since the abort also leaves an error on the reply that would hide the real
  // reason.
  if (tooLarge_) {
    finish(zuvi::err(QStringLiteral("Response from %1 is larger than %2 bytes").arg(url).arg(maxBytes_)));
    return;
  }
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Qt reports a 404 as an error too; testing the status first yields "HTTP 404 from ...". Without
  // any response there is no status, and the error below speaks.
  if (status.isValid() && status.toInt() != 200) {
    finish(zuvi::err(QStringLiteral("HTTP %1 from %2").arg(status.toInt()).arg(url)));
    return;
  }
  if (reply->error() != QNetworkReply::NoError) {
    finish(zuvi::err(QStringLiteral("Failed to download %1: %2").arg(url, reply->errorString())));
    return;
  }
  QByteArray body = reply->readAll();
  if (body.isEmpty()) {
    finish(zuvi::err(QStringLiteral("Empty response from ") + url));
    return;
  }
  finish(std::move(body));
}

void HttpsDownload::finish(Answer answer) {
  // Emptied before the call, so a later finish(), such as the destructor's, does nothing.
  if (auto done = std::exchange(done_, nullptr)) done(std::move(answer));
}
