/*
 * Looks up a product's firmware description on the server and picks a model's row from it. A
 * lookup takes the body from the shared cache or downloads it under a time limit, then parses it
 * afresh, so the cache holds raw bytes and not parsed results. The public methods start a
 * coroutine that fulfils a promise, and hand back that promise's task. The lookup by model is
 * built on the lookup of the description, so it shares the same cache, time limit and warnings.
 */
#include "services/firmware/firmware_upgrade_service.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "services/downloads/https_download.hpp"
#include "services/firmware/firmware_config_cache.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/ui_thread.hpp"

using zuvi::runtime::Promise;
using zuvi::runtime::Task;

namespace {

// A description is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxDescriptionBytes = 1 << 20;

// One GET of `url`, stopped after `limitMs`.
Task<HttpsDownload::Answer> fetch(const QString& url, int limitMs) {
  Promise<HttpsDownload::Answer> answer;
  // Owned by the application until it has answered, so that a quit stops it.
  auto* download = new HttpsDownload(QUrl(url), kMaxDescriptionBytes,
                                     [answer](HttpsDownload::Answer got) mutable { answer.set(std::move(got)); },
                                     QCoreApplication::instance());
  // The first answer counts: the download's own, when the stop comes late.
  QTimer::singleShot(limitMs, download, [download, answer, url, limitMs]() mutable {
    // The download is the timer's context object, so this runs only while the download still
    // exists.
    answer.set(zuvi::err(QStringLiteral("Failed to download %1: no answer within %2 ms").arg(url).arg(limitMs)));
    download->deleteLater();
  });
  auto task = answer.task();
  // The application may destroy the download before the posted call runs; the guarded pointer is
  // null then. After a time-out deleteLater is called twice, which Qt turns into one deletion.
  QPointer<HttpsDownload> finished(download);
  task.then([finished](const auto&) {
    postToUi([finished] {
      if (finished) finished->deleteLater();
    });
  });
  return task;
}

UiFlow lookUp(int productId, QString channelBase, int limitMs,
              Promise<std::optional<FirmwareConfig>> answer) {
  const QString url = channelBase + QString::number(productId) + QStringLiteral("/config.json");
  // The channel is part of the key, so one product's descriptions on two channels stay apart.
  const FirmwareConfigCache::Key key{channelBase, productId};
  QByteArray body;
  if (const auto cached = FirmwareConfigCache::configJson().find(key); cached != FirmwareConfigCache::configJson().end()) {
    body = cached->second;
  } else {
    // The cache is filled only after the answer, so two lookups of the same key that overlap here
    // both send a request.
    const auto fetched = co_await onUi(fetch(url, limitMs));
    if (!fetched) {
      logWarning(QStringLiteral("Failed to request firware info at ") + url + QStringLiteral(":\n ") + fetched.error());
      // Returns ahead of the cache write below, so the next lookup asks the server again.
      answer.set(std::nullopt);
      co_return;
    }
    body = *fetched;
  }
  // Kept before it is parsed: a broken description is not asked for again.
  FirmwareConfigCache::configJson()[key] = body;
  auto config = FirmwareConfig::parse(body);
  // A broken body found in the cache fails here again, with a warning on each lookup.
  if (!config) {
    logWarning(QStringLiteral("Failed to parse firware info at ") + url + QStringLiteral(":\n ") + config.error());
    answer.set(std::nullopt);
    co_return;
  }
  answer.set(std::move(*config));
}

Task<std::optional<FirmwareConfig>> getConfig(int productId, QString channelBase, int limitMs) {
  Promise<std::optional<FirmwareConfig>> answer;
  auto task = answer.task();
  lookUp(productId, std::move(channelBase), limitMs, answer);
  return task;
}

UiFlow lookUpFirmware(int productId, int modelCode, QString channelBase,
                      Promise<std::optional<FirmwareOnSite>> answer) {
  const auto config = co_await onUi(FirmwareUpgradeService::getFirmwareConfig(productId, std::move(channelBase)));
  // No description and no row for the model both end as an empty row, and so as the same empty
  // answer.
  const std::optional<Data> row = config ? config->findData(modelCode) : std::nullopt;
  if (!row) {
    answer.set(std::nullopt);
    co_return;
  }
  answer.set(FirmwareOnSite{row->model.value_or(QStringLiteral("Unknown")), std::uint16_t(row->version.value_or(0))});
}

}  // namespace

Task<std::optional<FirmwareConfig>> FirmwareUpgradeService::getFirmwareConfig(int productId, QString channelBase) {
  return getConfig(productId, std::move(channelBase), kRequestTimeLimitMs);
}

Task<std::optional<FirmwareOnSite>> FirmwareUpgradeService::hasFirmwareOnSite(int productId, int modelCode,
                                                                               QString channelBase) {
  Promise<std::optional<FirmwareOnSite>> answer;
  auto task = answer.task();
  lookUpFirmware(productId, modelCode, std::move(channelBase), answer);
  return task;
}
