/*
 * Checks a stream whose reads are awaited by coroutines while bytes arrive in chunks through join.
 * The tests start a read as a flow of its own, feed the stream, call settle so that woken flows
 * can run, and then look at the Outcome left behind. An Outcome still holding monostate means that
 * the read has not finished. The needData counter shows how often the stream asked for more.
 */
#include "logic/streams/memory_stream_async.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <optional>
#include <variant>

#include "program_core/ui_test_support.hpp"
#include "services/ui_thread/ui_thread.hpp"

namespace {

using program_test::settle;

QByteArray bytesOf(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int value : values) bytes.append(char(value));
  return bytes;
}

// What one read of a flow gave: a number, bytes, or the error text.
using Outcome = std::variant<std::monostate, quint32, QByteArray, std::string>;

struct Streams : ::testing::Test {
  // QCoreApplication keeps a reference to argc, so argc is declared first and outlives app.
  int argc = 0;
  QCoreApplication app{argc, nullptr};
  int needData = 0;
  MemoryStreamAsync stream{QByteArray(), [this] { ++needData; }};

  // Starts one read in a flow of its own; the outcome fills in when it ends.
  template <typename Read>
  UiFlow start(Read read, Outcome& outcome) {
    try {
      auto value = co_await read(stream);
      // Integer results of every width become quint32, so the tests compare a single variant
      // alternative.
      if constexpr (std::is_same_v<decltype(value), QByteArray>)
        outcome = value;
      else
        outcome = quint32(value);
    } catch (const MemoryStreamError& error) {
      outcome = std::string(error.what());
    }
  }
};

TEST_F(Streams, AReadWaitsForChunksOfAnySizeAndAsksForDataOnce) {
  Outcome outcome;
  start([](auto& s) { return s.u32(); }, outcome);
  // The flow runs up to its first wait inside start, so the request is counted before settle is
  // called.
  EXPECT_EQ(needData, 1);
  for (auto chunk : {bytesOf({0x78}), QByteArray(), bytesOf({0x56, 0x34})}) {
    stream.join(chunk);
    settle();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(outcome));
  }
  // Three bytes are in, so 0x12 completes 78 56 34 12, low byte first, and 0xAA stays unread at
  // position 4.
  stream.join(bytesOf({0x12, 0xAA}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(outcome));  // continues after join returned
  settle();
  EXPECT_EQ(std::get<quint32>(outcome), 0x12345678u);
  EXPECT_EQ(needData, 1);
  EXPECT_EQ(stream.position(), 4);
}

TEST_F(Streams, ReadsAlreadyCoveredDoNotAskForData) {
  stream.join(bytesOf({0x01, 0x02, 0x03, 0x04, 0x05}));
  Outcome a, b, c;
  start([](auto& s) { return s.u8(); }, a);
  settle();
  start([](auto& s) { return s.u16(); }, b);
  settle();
  start([](auto& s) { return s.bytes(2); }, c);
  settle();
  EXPECT_EQ(std::get<quint32>(a), 0x01u);
  EXPECT_EQ(std::get<quint32>(b), 0x0302u);
  EXPECT_EQ(std::get<QByteArray>(c), bytesOf({0x04, 0x05}));
  EXPECT_EQ(needData, 0);
}

TEST_F(Streams, DestroyCompletesAWaitingReadWithZerosAndFailsLaterReads) {
  Outcome waiting;
  stream.join(bytesOf({0x34}));
  start([](auto& s) { return s.u16(); }, waiting);
  // Only the low byte 0x34 has arrived; the missing high byte counts as zero, giving 0x0034.
  stream.destroy();
  settle();
  EXPECT_EQ(std::get<quint32>(waiting), 0x0034u);

  Outcome later8, later16, later32, laterBytes;
  start([](auto& s) { return s.u8(); }, later8);
  start([](auto& s) { return s.u16(); }, later16);
  start([](auto& s) { return s.u32(); }, later32);
  start([](auto& s) { return s.bytes(1); }, laterBytes);
  // No settle comes first: a read started after destroy fails within start itself.
  for (Outcome* o : {&later8, &later16, &later32, &laterBytes})
    EXPECT_EQ(std::get<std::string>(*o), "MemoryStream is destroyed");

  const QByteArray before = stream.buffer();
  stream.join(bytesOf({1, 2, 3}));
  EXPECT_EQ(stream.buffer(), before);
}

TEST_F(Streams, SkipMovesAtOnceAndTheNextReadWaitsForTheSkippedBytesToo) {
  stream.join(bytesOf({0xAA}));
  stream.skip(3);
  EXPECT_EQ(stream.position(), 3);
  EXPECT_EQ(needData, 1);
  Outcome outcome;
  start([](auto& s) { return s.u8(); }, outcome);
  // The buffer now holds three bytes and the position is 3, so u8 still needs a fourth.
  stream.join(bytesOf({0xBB, 0xCC}));
  settle();
  EXPECT_TRUE(std::holds_alternative<std::monostate>(outcome));
  stream.join(bytesOf({0x7F}));
  settle();
  EXPECT_EQ(std::get<quint32>(outcome), 0x7Fu);
  EXPECT_EQ(stream.buffer(), bytesOf({0xAA, 0xBB, 0xCC, 0x7F}));  // nothing inserted
}

TEST_F(Streams, AReadOfAStreamThatIsGoneNeverContinues) {
  Outcome outcome;
  auto owned = std::make_unique<MemoryStreamAsync>(QByteArray(), [] {});
  // The closure is a temporary that dies with this statement, so stream and outcome are
  // parameters, whose references the coroutine keeps, rather than captures.
  [](MemoryStreamAsync& s, Outcome& o) -> UiFlow { o = quint32(co_await s.u8()); }(*owned, outcome);
  owned->join(bytesOf({1}));
  owned.reset();  // before the woken read runs
  settle();
  EXPECT_TRUE(std::holds_alternative<std::monostate>(outcome));
}

}  // namespace
