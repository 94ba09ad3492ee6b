#pragma once
// Fetches from the update server over https only: any other address is
// refused, as is a redirect to a less safe one. Certificates are checked
// against the system's trusted authorities (Qt's default TLS configuration).
// Everything runs on the UI thread's event loop; nothing waits.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "zuvi/result.hpp"
#include "zuvi/runtime/task.hpp"

class QFile;

namespace self_update {

using Fetched = zuvi::Result<QByteArray, QString>;
using Downloaded = zuvi::Result<QString, QString>;  // the file's digest

class HttpsFetcher {
 public:
  HttpsFetcher() = default;
  // Transfers still under way end as failed, so nobody waits for them.
  ~HttpsFetcher();
  HttpsFetcher(const HttpsFetcher&) = delete;
  HttpsFetcher& operator=(const HttpsFetcher&) = delete;

  // The body of a 200 answer, at most `limit` bytes; `what` names the file
  // in the error ("Failed to download hashes.json").
  zuvi::runtime::Task<Fetched> get(const QUrl& url, qint64 limit, const QString& what);

  // Writes the body of a 200 answer into `file` and answers its BLAKE2b-512
  // digest; fails when it is not exactly `length` bytes. `progress` hears the
  // bytes written so far.
  zuvi::runtime::Task<Downloaded> download(const QUrl& url, std::shared_ptr<QFile> file, qint64 length,
                                           std::function<void(qint64)> progress);

 private:
  QNetworkReply* start(const QUrl& url);
  QNetworkAccessManager network_;
};

}  // namespace self_update
