#pragma once
// Fetches one file from one of the program's servers: https only, with a
// size cap and a time limit, on the UI thread's event loop (never blocking
// it). The answer is the file's bytes or why there are none:
//   "Empty response from <url>"
//   "HTTP <status> from <url>"
//   "Response from <url> is larger than <cap> bytes"
//   "Failed to download <url>: <error>" (time-out, TLS, network, stopped)
//   "Refusing to download <url>: not an https address"
// A redirect may only lead to another https address.
#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

#include "zuvi/result.hpp"

class QNetworkAccessManager;

class HttpsDownload : public QObject {
 public:
  using Answer = zuvi::Result<QByteArray, QString>;

  static constexpr int kTimeLimitMs = 30000;

  // Starts at once; `done` runs once, from the event loop, or at the latest
  // when the download is destroyed (which stops the transfer:
  // "Failed to download <url>: Download stopped").
  HttpsDownload(const QUrl& url, qint64 maxBytes, std::function<void(Answer)> done, QObject* parent = nullptr);
  ~HttpsDownload() override;

  // Told of the bytes received so far and the announced length (-1 when
  // the server announces none), as the transfer goes.
  void onProgress(std::function<void(qint64 received, qint64 total)> progress) { progress_ = std::move(progress); }

 private:
  void finish(Answer answer);
  void onFinished();
  void refuseIfTooLarge(qint64 announcedOrReceived);

  QUrl url_;
  qint64 maxBytes_;
  std::function<void(Answer)> done_;
  std::function<void(qint64, qint64)> progress_;
  QNetworkAccessManager* network_ = nullptr;
  QPointer<QNetworkReply> reply_;
  bool tooLarge_ = false;
};
