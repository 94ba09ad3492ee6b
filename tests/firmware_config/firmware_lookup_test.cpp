// The cached firmware server lookups against an https server on the loopback
// interface: one request per (channel, product) until the cache is cleared,
// broken descriptions kept and failed again without a request, answers that
// are no description not kept, the first row of a model with its defaults,
// and the 5-second limit of the service's request.
#include <gtest/gtest.h>

#include <QSslConfiguration>
#include <memory>
#include <optional>

#include "network/tls_test_server.hpp"
#include "program_core/ui_test_support.hpp"
#include "services/device_list/device_list.hpp"
#include "services/firmware/firmware_config_cache.hpp"
#include "services/firmware/firmware_upgrade_service.hpp"

namespace {

using program_test::await;

// Runs firmware lookups over real TLS requests: a test puts an answer on the local server, awaits
// the service and then compares the result with the server's request log and the cache. Log and
// cache together tell a cached answer from a new request. The cache and Qt's default SSL
// configuration outlive a test, so the fixture resets both. An answer has to be served before the
// lookup that should receive it.
constexpr int kProduct = 1234;

class FirmwareLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before trust(), so that TearDown puts back the state from before the test.
    defaults_ = QSslConfiguration::defaultConfiguration();
    server.trust();
    // An entry left by an earlier test would answer without a request and upset the counts.
    FirmwareConfigCache::clear();
  }
  void TearDown() override {
    FirmwareConfigCache::clear();
    QSslConfiguration::setDefaultConfiguration(defaults_);
  }

  QString stable() const { return server.base() + "firmware/update/"; }
  QString nightly() const { return server.base() + "firmware/beta/"; }
  // Gives "/firmware/update/1234/config.json" for the update channel. It must match the URL the
  // service builds from stable() or nightly(), or the served answer is not found.
  static QString descriptionPath(const QString& channel, int product = kProduct) {
    return "/firmware/" + channel + "/" + QString::number(product) + "/config.json";
  }
  void serve(const QString& channel, const QByteArray& body, int status = 200) {
    server.serve(descriptionPath(channel), {status, body});
  }
  // Counts requests that got an error answer as well.
  qsizetype requestsFor(const QString& channel) const { return server.requests().count(descriptionPath(channel)); }

  std::optional<FirmwareConfig> config(const QString& base) {
    // The 15 seconds exceed the service's own limit, so the service gives up before the wait does.
    return await(FirmwareUpgradeService::getFirmwareConfig(kProduct, base), 15000);
  }
  std::optional<FirmwareOnSite> onSite(int modelCode) {
    return await(FirmwareUpgradeService::hasFirmwareOnSite(kProduct, modelCode, stable()), 15000);
  }

  // Each test has its own fixture object and server, so request counts start at zero.
  TlsTestServer server;

 private:
  QSslConfiguration defaults_;
};

TEST_F(FirmwareLookups, OneRequestPerChannelAndProductUntilTheCacheIsCleared) {
  serve("update", R"({"addr_len": 4, "data": [{"model": "Pad", "model_code": 7, "version": 300}]})");
  serve("beta", R"({"addr_len": 2, "data": [{"model": "Pad", "model_code": 7, "version": 301}]})");

  const auto first = config(stable());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->addr_len, 4);
  EXPECT_EQ(config(stable())->addr_len, 4);
  EXPECT_EQ(requestsFor("update"), 1);

  // The nightly channel of the same product is an entry of its own.
  EXPECT_EQ(config(nightly())->addr_len, 2);
  EXPECT_EQ(requestsFor("beta"), 1);
  EXPECT_EQ(FirmwareConfigCache::configJson().size(), 2u);
  EXPECT_TRUE(FirmwareConfigCache::configJson().count({stable(), kProduct}));
  EXPECT_TRUE(FirmwareConfigCache::configJson().count({nightly(), kProduct}));

  FirmwareConfigCache::clear();
  // Without the clear above, the next lookup would still give 4 and the count would stay at 1.
  serve("update", R"({"addr_len": 3})");
  EXPECT_EQ(config(stable())->addr_len, 3);
  EXPECT_EQ(requestsFor("update"), 2);
}

TEST_F(FirmwareLookups, ABrokenDescriptionStaysCachedAndFailsWithoutANewRequest) {
  struct Case {
    const char* what;
    QByteArray body;
  };
  const Case cases[] = {
      {"a string address width", R"({"addr_len": "4", "data": [{"model": "Pad", "model_code": 7}]})"},
      {"no JSON", "config moved"},
      {"no object", "[1, 2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FirmwareConfigCache::clear();
    // Clearing the cache does not reset the server's log, so each case counts from where the last
    // one ended.
    const qsizetype before = requestsFor("update");
    serve("update", c.body);
    EXPECT_FALSE(config(stable()));
    // The cache keeps the raw body, not a parsed config; the three lookups of a case therefore
    // cost one request.
    EXPECT_EQ(FirmwareConfigCache::configJson().at({stable(), kProduct}), c.body);
    EXPECT_FALSE(onSite(7));
    EXPECT_FALSE(config(stable()));
    EXPECT_EQ(requestsFor("update"), before + 1);
  }
}

TEST_F(FirmwareLookups, AnAnswerThatIsNoDescriptionIsNotKept) {
  // An error page, an empty answer, an unknown product: asked again next time.
  serve("update", "<html>busy</html>", 503);
  EXPECT_FALSE(config(stable()));
  serve("update", "", 200);
  EXPECT_FALSE(config(stable()));
  EXPECT_FALSE(await(FirmwareUpgradeService::getFirmwareConfig(99, stable()), 15000));
  EXPECT_TRUE(FirmwareConfigCache::configJson().empty());

  serve("update", R"({"addr_len": 4})");
  EXPECT_EQ(config(stable())->addr_len, 4);
  // The 503, the empty body and the good answer make three; product 99 has a path of its own.
  EXPECT_EQ(requestsFor("update"), 3);
}

TEST_F(FirmwareLookups, FirmwareOnSiteIsTheFirstRowOfTheModelWithItsDefaults) {
  serve("update", R"({"cmd": null, "data": [
    {"model": "Pad 4", "model_code": 7, "version": 4163, "file_path": "a.bin"},
    {"model": "Pad 4 again", "model_code": 7, "version": 5000},
    {"model_code": 8, "version": 12},
    {"model": "Board", "model_code": 9}]})");
  struct Case {
    int modelCode;
    std::optional<QString> model;
    std::uint16_t version;
  };
  // Code 7 takes 4163 and not 5000, 8 has no name and gets "Unknown", 9 has no version and gets 0,
  // and 10 is in no row.
  const Case cases[] = {
      {7, "Pad 4", 4163},
      {8, "Unknown", 12},
      {9, "Board", 0},
      {10, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modelCode);
    const auto found = onSite(c.modelCode);
    ASSERT_EQ(found.has_value(), c.model.has_value());
    // Code 10 ends here, since both optionals are empty and must not be dereferenced.
    if (!found) continue;
    EXPECT_EQ(found->modelName, *c.model);
    EXPECT_EQ(found->version, c.version);
  }
  EXPECT_EQ(requestsFor("update"), 1);

  // A description without rows lists nothing.
  FirmwareConfigCache::clear();
  serve("update", R"({"addr_len": 4})");
  EXPECT_FALSE(onSite(7));
}

TEST_F(FirmwareLookups, TheInstalledSiteIsTheServerLookup) {
  serve("update", R"({"data": [{"model": "Pad 4", "model_code": 7, "version": 4163}]})");
  installFirmwareSite(std::make_unique<ServerFirmwareSite>());
  const auto found = await(firmwareSite()->hasFirmwareOnSite(kProduct, 7, stable()), 15000);
  // Taken out before the assertion, which returns on failure and would leave the site installed
  // for later tests.
  installFirmwareSite(nullptr);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->modelName, "Pad 4");
  EXPECT_EQ(found->version, 4163);
}

TEST_F(FirmwareLookups, TheServiceGivesUpOnAStalledRequest) {
  server.serve(descriptionPath("update"), {200, R"({"addr_len": 4})", std::nullopt, /*stall=*/true});
  // Waits ten seconds past the service's limit, so that the service is the one to end the request.
  EXPECT_FALSE(await(FirmwareUpgradeService::getFirmwareConfig(kProduct, stable()),
                     FirmwareUpgradeService::kRequestTimeLimitMs + 10000));
  EXPECT_TRUE(FirmwareConfigCache::configJson().empty());
}

TEST_F(FirmwareLookups, TheDeviceListClearsTheCache) {
  FirmwareConfigCache::configJson()[{stable(), kProduct}] = "{}";
  DeviceList::clearFirmwareConfigCache();
  EXPECT_TRUE(FirmwareConfigCache::configJson().empty());

  // Filled again, because the first call emptied the cache and dispose() would have nothing to
  // clear.
  FirmwareConfigCache::configJson()[{stable(), kProduct}] = "{}";
  DeviceList::dispose();
  EXPECT_TRUE(FirmwareConfigCache::configJson().empty());
}

}  // namespace
