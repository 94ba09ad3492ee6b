// Custom translation files: the file's rules, loading, failures, and reloading
// when the watched file changes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

#include "l10n/custom_translation_loader.hpp"
#include "l10n/l10n_wrap.hpp"
#include "l10n_test_support.hpp"
#include "program_core/ui_test_support.hpp"

namespace {

using zuvi::api::utility::SafeCallbackString;

// Stands in for the device library's file watch: records each request.
struct FakeWatch {
  // Drives the custom translation loader with strings, real files and a file dialog, and reads the
  // outcome from the process-wide texts of AppL10n. The loader gets a fake watch that only stores
  // the path and callback, so a test plays a file save by invoking that callback with the new
  // content. A good load replaces all texts, calls the loaded handler and asks for a watch; a
  // failed one does none of these. A reload through the callback replaces the texts and calls the
  // handler, but asks for no further watch.
  struct Request {
    std::string path;
    SafeCallbackString callback;
  };
  // Shared, because the loader keeps the function made below while the test reads the list; both
  // must see the same requests.
  std::shared_ptr<std::vector<Request>> requests = std::make_shared<std::vector<Request>>();

  FileWatch function() const {
    return [requests = requests](std::string path, SafeCallbackString callback) {
      requests->push_back({std::move(path), std::move(callback)});
    };
  }
};

class CustomTranslations : public ::testing::Test {
 protected:
  // The file closes when the function returns, so the content is on disk before a loader opens the
  // path. EXPECT is used because ASSERT needs a function that returns void.
  QString write(const QString& name, const QByteArray& content) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

  const QHash<QString, QString>& texts() const { return AppL10n::customTranslations(); }

  // Member order matters: the application is built first and destroyed last, and watch_ must exist
  // before loader_, whose initializer calls it.
  TestApp app_;
  QTemporaryDir dir_;
  FakeWatch watch_;
  CustomTranslationLoader loader_{watch_.function()};
  int loaded_ = 0;
  bool allOnUiThread_ = true;
  // The flag can only fall: one call from another thread keeps it false for the rest of the test.
  std::function<void()> onLoaded_ = [this] {
    ++loaded_;
    allOnUiThread_ = allOnUiThread_ && QThread::currentThread() == QCoreApplication::instance()->thread();
  };
};

TEST_F(CustomTranslations, FileRules) {
  // In this raw string "one\\ntwo" reaches the parser as an escaped backslash and an n, and that
  // pair becomes a line feed just like a real "\n". With "a\\\\nb" two backslashes are left after
  // parsing; the second one joins the n, so one backslash and a line feed remain.
  ASSERT_TRUE(CustomTranslationLoader::fillMap(QString::fromUtf8(R"({
    "@@locale": "xx",
    "cancel": "Abbrechen",
    "@cancel": {"description": "a button", "n": [1, 2]},
    "not_a_key": "kept",
    "two_lines": "one\\ntwo",
    "escaped_line_feed": "one\ntwo",
    "backslashes": "a\\\\nb",
    "number": 5,
    "negative": -7,
    "yes": true,
    "no": false,
    "nothing": null,
    "confirm": "first",
    "confirm": "second",
    "unicode": "Tiếng Việt 中文 😀"
  })")).ok());

  // The whole map is compared, which also shows that "@@locale" is dropped while "@cancel" stays.
  // Values that are not strings are kept as compact JSON text, and the later of two equal keys
  // wins.
  const QHash<QString, QString> expected{
      {"cancel", "Abbrechen"},
      {"@cancel", R"({"description":"a button","n":[1,2]})"},
      {"not_a_key", "kept"},
      {"two_lines", "one\ntwo"},
      {"escaped_line_feed", "one\ntwo"},
      {"backslashes", "a\\\nb"},
      {"number", "5"},
      {"negative", "-7"},
      {"yes", "true"},
      {"no", "false"},
      {"nothing", "null"},
      {"confirm", "second"},
      {"unicode", QString::fromUtf8("Tiếng Việt 中文 😀")},
  };
  EXPECT_EQ(texts(), expected);
}

TEST_F(CustomTranslations, EmptyObjectEmptiesTheTexts) {
  // Filled first, so that the empty map afterwards proves a replacement and not just the starting
  // state.
  ASSERT_TRUE(CustomTranslationLoader::fillMap(R"({"cancel": "x"})").ok());
  ASSERT_TRUE(CustomTranslationLoader::fillMap("{}").ok());
  EXPECT_TRUE(texts().isEmpty());
}

TEST_F(CustomTranslations, TextThatIsNoJsonObjectKeepsThePreviousTexts) {
  ASSERT_TRUE(CustomTranslationLoader::fillMap(R"({"cancel": "x"})").ok());
  // Blank and cut-off texts fail, and so do a list, a string and a number, which are complete JSON
  // but no object.
  for (const char* bad : {"", "   ", "{", R"({"cancel": })", R"({"a": "b",})", "[1, 2]", R"("text")", "5"}) {
    const auto result = CustomTranslationLoader::fillMap(QString::fromUtf8(bad));
    ASSERT_FALSE(result.ok()) << bad;
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_EQ(texts().value("cancel"), "x") << bad;
  }
}

TEST_F(CustomTranslations, LoadFillsTheTextsRefreshesAndWatchesTheFile) {
  const QString first = write("first.arb", R"({"cancel": "A", "only_first": "1"})");
  const QString second = write("second.arb", "\xEF\xBB\xBF{\"cancel\": \"B\"}");  // with a byte-order mark

  ASSERT_TRUE(loader_.load(first, onLoaded_));
  EXPECT_EQ(loaded_, 1);
  EXPECT_EQ(texts().value("cancel"), "A");
  ASSERT_EQ(watch_.requests->size(), 1u);
  EXPECT_EQ(watch_.requests->back().path, QFile::encodeName(first).toStdString());

  ASSERT_TRUE(loader_.load(second, onLoaded_));
  EXPECT_EQ(loaded_, 2);
  // "only_first" is gone: a load replaces the earlier file's texts and does not merge into them.
  EXPECT_EQ(texts(), (QHash<QString, QString>{{"cancel", "B"}}));
  ASSERT_EQ(watch_.requests->size(), 2u);
  EXPECT_EQ(watch_.requests->back().path, QFile::encodeName(second).toStdString());
}

TEST_F(CustomTranslations, FailedLoadChangesNothingAndSaysWhy) {
  ASSERT_TRUE(loader_.load(write("good.arb", R"({"cancel": "A"})"), onLoaded_));
  struct Case {
    QString path;
    const char* reason;
  };
  // The reasons follow the stage that fails: reading, decoding, parsing, then the shape. An empty
  // file can be read, so it fails as JSON; "[]" parses and fails only for not being an object.
  const Case cases[] = {
      {dir_.filePath("missing.arb"), "cannot read"},
      {write("latin1.arb", "{\"cancel\": \"caf\xE9\"}"), "not valid UTF-8"},
      {write("broken.arb", R"({"cancel": "B",)"), "not valid JSON"},
      {write("list.arb", "[]"), "one JSON object"},
      {write("empty.arb", ""), "not valid JSON"},
  };
  for (const auto& c : cases) {
    // Captured anew for each case, so a message from an earlier file cannot satisfy the check for
    // this one.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loader_.load(c.path, onLoaded_));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.reason), std::string::npos) << out;
    EXPECT_NE(out.find(c.path.toStdString()), std::string::npos) << out;
  }
  EXPECT_EQ(texts(), (QHash<QString, QString>{{"cancel", "A"}}));
  EXPECT_EQ(loaded_, 1);
  EXPECT_EQ(watch_.requests->size(), 1u) << "a failed load watches nothing";
}

TEST_F(CustomTranslations, EachSaveOfTheWatchedFileReloadsOnTheUiThread) {
  ASSERT_TRUE(loader_.load(write("watched.arb", R"({"cancel": "A"})"), onLoaded_));
  ASSERT_EQ(watch_.requests->size(), 1u);
  const SafeCallbackString changed = watch_.requests->back().callback;

  // The watcher calls from a thread of its own and waits for the answer.
  auto save = [&](const char* content) {
    // Atomic because this thread polls it while the watcher writes it. The plain answer is read
    // only after the join.
    std::atomic<bool> answered = false;
    bool answer = false;
    std::thread watcher([&] {
      answer = changed.invoke_blocking(content);
      answered = true;
    });
    // Events must be processed before the join: the watcher waits for a reload that runs on this
    // thread, so joining first would leave both waiting for each other.
    program_test::processUntil([&] { return answered.load(); });
    watcher.join();
    return answer;
  };

  EXPECT_TRUE(save(R"({"cancel": "B", "confirm": "C"})"));
  EXPECT_EQ(loaded_, 2);
  EXPECT_EQ(texts(), (QHash<QString, QString>{{"cancel", "B"}, {"confirm", "C"}}));

  testing::internal::CaptureStdout();
  // A broken save is answered with true as well, and the next good save is still taken.
  EXPECT_TRUE(save(R"({"cancel": "broken)"));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("not valid JSON"), std::string::npos);
  EXPECT_EQ(loaded_, 2) << "no refresh for a broken save";
  EXPECT_EQ(texts().value("cancel"), "B") << "the previous texts stay";

  EXPECT_TRUE(save(R"({"cancel": "D"})"));
  EXPECT_EQ(loaded_, 3);
  EXPECT_EQ(texts(), (QHash<QString, QString>{{"cancel", "D"}}));
  EXPECT_EQ(watch_.requests->size(), 1u) << "the watch stays as it is";

  // This call does not wait for the reload, so the test processes events until the count reaches
  // 4.
  changed.call_nonblocking(R"({"cancel": "E"})");
  EXPECT_TRUE(program_test::processUntil([&] { return loaded_ == 4; }));
  EXPECT_EQ(texts().value("cancel"), "E");
  EXPECT_TRUE(allOnUiThread_);
}

// Looks for the dialog among the parent's children while events are processed. The result can be
// null, so callers check it before use.
QFileDialog* openDialog(QWidget& parent) {
  QFileDialog* dialog = nullptr;
  program_test::processUntil([&] { return (dialog = parent.findChild<QFileDialog*>()) != nullptr; });
  return dialog;
}

TEST_F(CustomTranslations, DialogPicksAnArbFile) {
  const QString path = write("picked.arb", R"({"cancel": "picked"})");
  QWidget parent;
  loader_.pickAndLoad(onLoaded_, &parent);
  QFileDialog* dialog = openDialog(parent);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->nameFilters().join(' ').contains("*.arb"));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(loaded_, 0) << "the dialog does not block";

  dialog->setDirectory(dir_.path());
  dialog->selectFile(path);
  // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs the
  // file dialog's version.
  static_cast<QDialog*>(dialog)->accept();  // as the Open button does
  EXPECT_EQ(loaded_, 1);
  EXPECT_EQ(texts().value("cancel"), "picked");
  EXPECT_EQ(watch_.requests->size(), 1u);
}

TEST_F(CustomTranslations, CancelledDialogChangesNothing) {
  ASSERT_TRUE(loader_.load(write("first.arb", R"({"cancel": "A"})"), onLoaded_));
  QWidget parent;
  loader_.pickAndLoad(onLoaded_, &parent);
  QFileDialog* dialog = openDialog(parent);
  ASSERT_NE(dialog, nullptr);
  dialog->reject();
  // Gives work queued by the rejection a chance to run, so a late load would show in the checks
  // below.
  QCoreApplication::processEvents();
  EXPECT_EQ(loaded_, 1);
  EXPECT_EQ(texts().value("cancel"), "A");
  EXPECT_EQ(watch_.requests->size(), 1u);
}

}  // namespace
