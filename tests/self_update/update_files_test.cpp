// The update server's files and the checks on them, without a server: the
// archive description, the choice of the build, hashes.json and the paths in
// it, the digests and the signature.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "self_update/update_fixture.hpp"
#include "services/self_update/install_folder.hpp"
#include "services/self_update/update_archive.hpp"
#include "services/self_update/update_crypto.hpp"

namespace {

using namespace self_update;

// The items are pasted in as raw text, so callers can pass several joined by commas, none, or
// deliberately malformed ones.
QByteArray archiveWith(const QByteArray& items) {
  return R"({"appName":"zuvi_driver","description":"d","items":[)" + items + "]}";
}

// Leaves out hashesHash, so the tests that parse these items also show that the field is optional.
QByteArray item(int shortVersion, const char* platform, const char* version) {
  return QByteArray(R"({"version":")") + version + R"(","shortVersion":)" + QByteArray::number(shortVersion) +
         R"(,"changes":[],"date":"x","mandatory":false,"url":"https://h/b","platform":")" + platform + "\"}";
}

// The choice goes by shortVersion; the version text only tells which item was returned.
TEST(UpdateArchive, TheNewestBuildOfThePlatformIsOfferedTheLaterOneOnATie) {
  struct Case {
    const char* name;
    QByteArray items;
    std::optional<QString> offered;  // version
  };
  // In the first row 7 stands between 3 and 5, so taking simply the first or the last item would
  // fail. In the second, the Windows build has the higher number, 9 against 3, and must still
  // lose.
  const Case cases[] = {
      {"highest build number", item(3, "linux", "a") + "," + item(7, "linux", "b") + "," + item(5, "linux", "c"), "b"},
      {"other platforms are not looked at", item(3, "linux", "a") + "," + item(9, "windows", "w"), "a"},
      {"a tie goes to the later item", item(7, "linux", "first") + "," + item(7, "linux", "second"), "second"},
      {"no build for the platform", item(9, "macos", "m"), std::nullopt},
      {"no items", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto archive = parseArchive(archiveWith(c.items));
    // An archive with an empty item list is valid: it parses, and only the choice of a build comes
    // back empty.
    ASSERT_TRUE(archive) << c.name;
    EXPECT_EQ(archive->appName, "zuvi_driver");
    const auto newest = newestItem(*archive, "linux");
    // Both sides are optionals, so one comparison covers a wrong version, a missing offer and an
    // unexpected one.
    EXPECT_EQ(newest ? std::optional<QString>(newest->version) : std::nullopt, c.offered) << c.name;
  }
}

TEST(UpdateArchive, AnItemIsReadWithAllItsFields) {
  const auto archive = parseArchive(R"({"appName":"A","description":"D","items":[{"version":"1.2.3",
      "shortVersion":42,"changes":[{"type":"fix","message":"M"}],"date":"2026-12-01","mandatory":true,
      "url":"https://h/builds/42","platform":"linux","hashesHash":"abc="}]})");
  ASSERT_TRUE(archive);
  // This must stop the test on a mismatch, because front() on an empty list is undefined.
  ASSERT_EQ(archive->items.size(), 1u);
  const ArchiveItem& read = archive->items.front();
  EXPECT_EQ(read.version, "1.2.3");
  EXPECT_EQ(read.shortVersion, 42);
  EXPECT_TRUE(read.mandatory);
  EXPECT_EQ(read.url, "https://h/builds/42");
  EXPECT_EQ(read.hashesHash, std::optional<QString>("abc="));
  ASSERT_EQ(read.changes.size(), 1u);
  EXPECT_EQ(read.changes.front().message, "M");
}

// The inputs fail at different depths: no JSON, an array at the top, no item list, then items
// whose shortVersion is text or a fraction, or whose version is missing. A bad item refuses the
// whole description; it is not just skipped.
TEST(UpdateArchive, MalformedDescriptionsAreRefused) {
  for (const QByteArray& bad : {QByteArray("not json"), QByteArray("[]"), QByteArray(R"({"appName":"A"})"),
                                archiveWith(R"({"version":"1","shortVersion":"7","url":"u","platform":"linux"})"),
                                archiveWith(R"({"version":"1","shortVersion":7.5,"url":"u","platform":"linux"})"),
                                archiveWith(R"({"shortVersion":7,"url":"u","platform":"linux"})")})
    EXPECT_FALSE(parseArchive(bad)) << bad.toStdString();
}

TEST(UpdateHashes, PathsThatLeaveTheInstallFolderRefuseTheWholeList) {
  // Dots within a longer name are allowed: ".hidden" and "a..b" are ordinary names, unlike the
  // whole components "." and "..".
  const char* inside[] = {"bin/zuvi_driver", "lib/libzuvi_lib.so", "share/zuvi_driver/version.json", ".hidden/x",
                          "a..b/c"};
  // The rule looks at the spelling, not at where the path would end up: "bin/./x" stays in the
  // folder and is still refused. Empty components, as in "bin//x" and "bin/", backslashes and
  // control characters are refused too.
  const char* outside[] = {"",         "/etc/passwd", "../x",      "bin/../../x", "bin/./x", "bin//x",
                           "bin/",     "..",          "C:\\x",     "bin\\x",      "a/\n/b",  "a/\x7f"};
  for (const char* path : inside) EXPECT_TRUE(staysInside(QString::fromUtf8(path))) << path;
  for (const char* path : outside) {
    EXPECT_FALSE(staysInside(QString::fromUtf8(path))) << path;
    // A good entry stands before the bad one, so the test would notice if only the bad one were
    // dropped.
    const auto listed = parseHashes(update_test::UpdateFixture::hashesJson(
        {{"bin/zuvi_driver", "x"}, {QString::fromUtf8(path), "y"}}));
    EXPECT_FALSE(listed) << path;
  }
}

TEST(UpdateHashes, EntriesNeedPathHashAndSizeAndAPathStandsOnce) {
  EXPECT_TRUE(parseHashes(R"([{"path":"a","calculatedHash":"h","length":3}])"));
  // The first input is a lone object where a list is expected. The last names "a" twice with
  // different hashes, which would leave open which one holds.
  for (const QByteArray& bad :
       {QByteArray(R"({"path":"a"})"), QByteArray(R"([{"path":"a","length":3}])"),
        QByteArray(R"([{"path":"a","calculatedHash":"h","length":-1}])"),
        QByteArray(R"([{"path":"a","calculatedHash":"h","length":"3"}])"),
        QByteArray(R"([{"path":"a","calculatedHash":"h","length":3},{"path":"a","calculatedHash":"g","length":3}])")})
    EXPECT_FALSE(parseHashes(bad)) << bad.toStdString();
}

TEST(UpdateDigests, FilesAreDigestedWithBlake2b512InStandardBase64) {
  // The published digest of "abc".
  const QByteArray abc = QByteArray::fromHex(
      "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
      "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923");
  EXPECT_EQ(blake2b512Base64("abc"), QString::fromLatin1(abc.toBase64()));
  // Feeding "a" and then "bc" must equal digesting "abc" at once, so the result may not depend on
  // how the data is cut up.
  Blake2b512 pieces;
  pieces.add("a");
  pieces.add("bc");
  EXPECT_EQ(pieces.finishBase64(), QString::fromLatin1(abc.toBase64()));
}

TEST(UpdateSignature, OnlyTheKeysSignatureOfExactlyTheseBytesIsValid) {
  // The first example of the Ed25519 definition: the empty message.
  const QString publicKey = QString::fromLatin1(
      QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a").toBase64());
  const QByteArray signature =
      QByteArray::fromHex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b"
                          "46bd25bf5f0595bbe24655141438e7a100b")
          .toBase64();
  // The known signature checks the verifier without SigningKey, so an error shared by signing and
  // verifying could not hide here.
  EXPECT_TRUE(verifyEd25519(publicKey, QByteArray(), signature));
  EXPECT_FALSE(verifyEd25519(publicKey, QByteArray("x"), signature));

  update_test::SigningKey key, other;
  const QByteArray message = "{\"items\":[]}";
  const QByteArray signed_ = key.sign(message);
  EXPECT_TRUE(verifyEd25519(key.publicKeyBase64(), message, signed_));
  EXPECT_FALSE(verifyEd25519(other.publicKeyBase64(), message, signed_)) << "another key";
  EXPECT_FALSE(verifyEd25519(key.publicKeyBase64(), message + " ", signed_)) << "one byte more";
  // Malformed signatures must give false. The 64 signature bytes make 88 base64 characters: the
  // first 40 decode to only 30 bytes, and "AAAA" at the end puts data after the padding.
  for (const QByteArray& malformed : {QByteArray(), QByteArray("not base64!"), signed_.left(40), signed_ + "AAAA"})
    EXPECT_FALSE(verifyEd25519(key.publicKeyBase64(), message, malformed)) << malformed.toStdString();
  // The second key is well-formed base64 but decodes to 5 bytes, where an Ed25519 public key has
  // 32.
  for (const QString& badKey : {QString(), QStringLiteral("c2hvcnQ="), QStringLiteral("@@@@")})
    EXPECT_FALSE(verifyEd25519(badKey, message, signed_)) << badKey.toStdString();
}

TEST(InstallFolder, ChangedFilesAreTheMissingAndTheDifferentOnes) {
  QTemporaryDir folder;
  // Opening a file for writing does not create its folders, hence mkpath first. A failed
  // ASSERT_TRUE leaves only this lambda, not the test.
  auto write = [&](const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(folder.filePath(path)).absolutePath());
    QFile file(folder.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  write("bin/same", "same");
  write("bin/other", "old bytes");
  write("bin/longer", "abc");
  auto entry = [](const char* path, const QByteArray& bytes) {
    return FileHash{path, blake2b512Base64(bytes), bytes.size()};
  };
  // "old bytes" and "new bytes" are both 9 long, so only the digest tells them apart; "abc" and
  // "abcd" differ in length as well, and share/new is not on disk. The result keeps the order of
  // the build's list.
  const std::vector<FileHash> build{entry("bin/same", "same"), entry("bin/other", "new bytes"),
                                    entry("bin/longer", "abcd"), entry("share/new", "n")};
  EXPECT_EQ(changedFiles(build, folder.path()), (std::vector<FileHash>{build[1], build[2], build[3]}));
}

TEST(InstallFolder, TheInstalledBuildNumberComesFromVersionJson) {
  QTemporaryDir folder;
  // With no version.json there is no number, and that is not an error.
  EXPECT_EQ(installedBuildNumber(folder.path()), std::nullopt);
  QDir().mkpath(folder.filePath("share/zuvi_driver"));
  // The build number may be a JSON number or a string of digits. Valid JSON without the field and
  // text that is not JSON both give no number.
  for (const auto& [text, number] : std::vector<std::pair<QByteArray, std::optional<qint64>>>{
           {R"({"build_number": 91})", 91}, {R"({"build_number": "92"})", 92}, {R"({"version": "1"})", std::nullopt},
           {"garbage", std::nullopt}}) {
    QFile file(folder.filePath("share/zuvi_driver/version.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    // Closing flushes the buffered text to disk before installedBuildNumber() opens the file by
    // itself.
    file.close();
    EXPECT_EQ(installedBuildNumber(folder.path()), number) << text.toStdString();
  }
}

TEST(InstallFolder, AFolderLinkedOutsideDoesNotCountAsInside) {
  QTemporaryDir folder, elsewhere;
  QDir().mkpath(folder.filePath("lib"));
  // The link lies in the install folder but leads to another temporary one, so comparing path text
  // alone would take it for inside.
  ASSERT_TRUE(QFile::link(elsewhere.path(), folder.filePath("linked")));
  EXPECT_TRUE(pathInside(folder.path(), "lib/x.so"));
  // None of these folders exist yet, and a path that an update has still to create must count as
  // inside.
  EXPECT_TRUE(pathInside(folder.path(), "new/deeper/file"));
  EXPECT_FALSE(pathInside(folder.path(), "linked/x.so"));
  // Here "new" does not exist behind the link, so the link has to be noticed even when the rest of
  // the path cannot be resolved.
  EXPECT_FALSE(pathInside(folder.path(), "linked/new/x.so"));
  EXPECT_FALSE(pathInside(folder.path(), "../x"));
}

}  // namespace
