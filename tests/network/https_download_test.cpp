// Downloads from the program's servers: https only, capped, answered once,
// against an https server on the loopback interface.
#include <gtest/gtest.h>

#include <QSslConfiguration>
#include <memory>
#include <optional>

#include "network/tls_test_server.hpp"
#include "program_core/ui_test_support.hpp"
#include "services/downloads/https_download.hpp"

namespace {

// Gives each test its own server with a trusted certificate. Trust lives in Qt's process-wide
// default TLS configuration, so SetUp has to save that before trust() changes it; in the other
// order the certificate would stay trusted in later tests.
class HttpsDownloads : public ::testing::Test {
 protected:
  void SetUp() override {
    defaults_ = QSslConfiguration::defaultConfiguration();
    server.trust();
  }
  void TearDown() override { QSslConfiguration::setDefaultConfiguration(defaults_); }

  // Downloads `url` capped at `maxBytes` and waits for the answer.
  HttpsDownload::Answer fetch(const QUrl& url, qint64 maxBytes = 1 << 20) {
    // Declared ahead of the download so that it outlives it: a download still running when the
    // wait gives up answers from its destructor, and that call writes here.
    std::optional<HttpsDownload::Answer> answer;
    HttpsDownload download(url, maxBytes, [&](HttpsDownload::Answer got) { answer = std::move(got); });
    EXPECT_TRUE(program_test::processUntil([&] { return answer.has_value(); }, 20000));
    return answer.value_or(zuvi::err(QStringLiteral("no answer")));
  }

  TlsTestServer server;

 private:
  QSslConfiguration defaults_;
};

TEST_F(HttpsDownloads, AnswersTheFileOrWhyThereIsNone) {
  QByteArray file(5000, '\0');
  // 7 and 256 share no factor, so any 256 bytes in a row hold each byte value once (i = 36 gives
  // 252, i = 37 gives 3), and lost or shifted bytes show in the comparison.
  for (int i = 0; i < file.size(); ++i) file[i] = char(i * 7);
  server.serve("/file.bin", {200, file});
  server.serve("/empty.bin", {200, {}});
  server.serve("/broken", {500, "oops"});

  const auto good = fetch(server.url("/file.bin"));
  ASSERT_TRUE(good) << good.error().toStdString();
  EXPECT_EQ(*good, file);

  struct Case {
    const char* path;
    QString error;
  };
  const Case cases[] = {
      {"/empty.bin", "Empty response from " + server.url("/empty.bin").toString()},
      {"/missing.bin", "HTTP 404 from " + server.url("/missing.bin").toString()},
      {"/broken", "HTTP 500 from " + server.url("/broken").toString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto answer = fetch(server.url(c.path));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), c.error);
  }
}

TEST_F(HttpsDownloads, RefusesFilesLargerThanTheCapWhetherAnnouncedOrNot) {
  server.serve("/big.bin", {200, QByteArray(3000, 'x')});
  // Only 100 bytes are sent, well under the cap of 2000, so the refusal has to come from the
  // announced length. The cast precedes the shift because 1 << 40 does not fit an int.
  server.serve("/announced.bin", {200, QByteArray(100, 'x'), qint64(1) << 40, false});
  for (const char* path : {"/big.bin", "/announced.bin"}) {
    SCOPED_TRACE(path);
    const auto answer = fetch(server.url(path), 2000);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), QStringLiteral("Response from %1 is larger than 2000 bytes").arg(server.url(path).toString()));
  }
  // A file of exactly the cap passes.
  server.serve("/exact.bin", {200, QByteArray(2000, 'y')});
  EXPECT_TRUE(fetch(server.url("/exact.bin"), 2000));
}

TEST_F(HttpsDownloads, OnlyHttpsAndOnlyTrustedCertificates) {
  server.serve("/file.bin", {200, "data"});
  QUrl plain = server.url("/file.bin");
  plain.setScheme("http");
  const auto refused = fetch(plain);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Refusing to download " + plain.toString() + ": not an https address");
  EXPECT_TRUE(server.requests().isEmpty());

  // Without the test's trust the server's certificate is refused.
  TearDown();
  const auto untrusted = fetch(server.url("/file.bin"));
  ASSERT_FALSE(untrusted);
  // Only the beginning is compared, as the rest is the wording of the TLS error.
  EXPECT_TRUE(untrusted.error().startsWith("Failed to download " + server.url("/file.bin").toString() + ": "))
      << untrusted.error().toStdString();
}

TEST_F(HttpsDownloads, DestroyingADownloadStopsItAndAnswers) {
  server.serve("/slow.bin", {200, "partial", qint64(100000), true});
  std::optional<HttpsDownload::Answer> answer;
  auto download = std::make_unique<HttpsDownload>(server.url("/slow.bin"), 1 << 20,
                                                  [&](HttpsDownload::Answer got) { answer = std::move(got); });
  // Waits until the server has the request, so that the reset below hits a transfer under way and
  // not one still connecting.
  ASSERT_TRUE(program_test::processUntil([&] { return server.requests().size() == 1; }, 20000));
  // The condition is never true: this only runs the event loop for a while, to give a premature
  // answer time to arrive.
  program_test::processUntil([] { return false; }, 100);
  EXPECT_FALSE(answer);
  // No events are processed after this, so the answer has to come from within the destructor.
  download.reset();
  ASSERT_TRUE(answer);
  ASSERT_FALSE(*answer);
  EXPECT_EQ(answer->error(), "Failed to download " + server.url("/slow.bin").toString() + ": Download stopped");
}

}  // namespace
