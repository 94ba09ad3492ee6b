/*
 * Drives a ReportDecoder by hand, without a device, and checks which request each incoming report
 * answers. Reports built by frame go in through join, which gathers them by command and index and
 * hands the finished reply to the first armed slot of that key, or a broadcast to the handler. A
 * slot is registered first and armed once its request counts as sent. It leaves the queue through
 * a reply, withdrawal, expiry or fail_all, as waiting_slots shows.
 */
#include <gtest/gtest.h>

#include "support/emulated_firmware/emulated_firmware.hpp"
#include "support/log_capture.hpp"
#include "zuvi/api/zuvi_device/report_decoder.hpp"
#include "zuvi/runtime/task.hpp"

namespace zuvi::api::zuvi_device::report_codec {
namespace {

using testing::device_framing::frame;
using namespace std::chrono_literals;

// A request as the test sees it: its slot and the ending the slot got.
struct Request {
  std::shared_ptr<ReplySlot> slot;
  runtime::Task<std::optional<Reply>> ended;

  // The reply, when the slot ended with one within `limit`.
  std::optional<Reply> wait_for(std::chrono::nanoseconds limit) const {
    // The outer optional is empty when time ran out, the inner when the slot ended without a
    // reply. Both become nullopt here, so tests that must tell them apart read `ended` directly.
    auto ending = ended.wait_for(limit);
    if (!ending) return std::nullopt;
    return *ending;
  }
};

class Decoder : public ::testing::Test {
 protected:
  Decoder()
      : decoder(std::make_shared<ReportDecoder>(7, [this](u128 uuid, Bytes body) {
          EXPECT_EQ(uuid, 7u);
          broadcasts.push_back(std::move(body));
        })) {}

  // A reply as the device would send it (whole 64-byte reports).
  void feed(std::uint8_t cmd, std::uint8_t index, std::uint8_t status, const Bytes& payload,
            std::uint8_t echo = 0x13) {
    // A failed ASSERT leaves only feed; the calling test runs on with the failure recorded.
    for (auto& report : frame(0x21, echo, cmd, index, status, payload))
      ASSERT_TRUE(decoder->join(report));
  }

  // Leaves the slot unarmed, like a request not yet sent. The callback's copy of the promise
  // shares its state with the returned task, so the ending can be set long after this method
  // returned.
  Request registered(std::uint8_t cmd, std::uint8_t index) {
    runtime::Promise<std::optional<Reply>> ending;
    auto slot = decoder->register_slot({0x21, cmd, index}, {},
                                       [ending](std::optional<Reply> reply) mutable { ending.set(std::move(reply)); });
    return {slot, ending.task()};
  }

  // Without a deadline, expire_due leaves the slot alone however late the time it is given.
  Request armed_slot(std::uint8_t cmd, std::uint8_t index) {
    auto request = registered(cmd, index);
    decoder->arm(request.slot, std::nullopt);
    return request;
  }

  testing::LogCapture log;
  std::vector<Bytes> broadcasts;
  // Declared after `broadcasts`, which its handler fills, so it is destroyed first.
  std::shared_ptr<ReportDecoder> decoder;
};

TEST_F(Decoder, RejectsAndDropsWhatIsNotItsProtocol) {
  auto short_report = decoder->join(Bytes(7, 0));
  ASSERT_FALSE(short_report);
  EXPECT_EQ(short_report.error(), ReportError(ReportError::Kind::BadReportHeaderLength, 7));
  EXPECT_TRUE(log.wait_for("Bad Report Header Length 7"));

  Bytes bootloader = frame(0x21, 0x13, 0x10, 0, 0, {1}).front();
  bootloader[0] = 0x02;
  EXPECT_TRUE(decoder->join(bootloader));
  Bytes foreign = frame(0x21, 0x55, 0x10, 0, 0, {1}).front();
  EXPECT_TRUE(decoder->join(foreign));

  // len counts four header bytes besides the payload, so it cannot be below 4. Echo 0x00 keeps the
  // checksum out of play, leaving len as the only fault.
  Bytes tiny_len = frame(0x21, 0x00, 0x10, 0, 0, {}).front();
  tiny_len[4] = 3;  // len below 4
  EXPECT_EQ(decoder->join(tiny_len).error(), ReportError(ReportError::Kind::BadReportHeader));
}

TEST_F(Decoder, ChecksumIsCheckedOnlyForEchoedReports) {
  auto slot = armed_slot(0x10, 0);
  Bytes broken = frame(0x21, 0x13, 0x10, 0, 0, {1, 2}).front();
  // Byte 9 is the second payload byte, behind the eight-byte header. The broken report must not
  // end the slot.
  broken[9] ^= 0xFF;
  EXPECT_EQ(decoder->join(broken).error(), ReportError(ReportError::Kind::CrcError));
  EXPECT_FALSE(slot.wait_for(10ms));

  auto second = armed_slot(0x11, 0);
  Bytes unchecked = frame(0x21, 0x00, 0x11, 0, 0, {1, 2}).front();
  unchecked[2] = 0xEE;  // no checksum is expected without echo
  EXPECT_TRUE(decoder->join(unchecked));
  EXPECT_TRUE(second.wait_for(1s));
}

TEST_F(Decoder, PasswordPayloadsStayOutOfTheCrcDump) {
  Bytes broken = frame(0x21, 0x13, 0x05, 0, 0, {'s', 'e', 'c', 'r'}).front();
  // Damages the checksum and not the payload, so a dump would hold exactly the bytes searched for
  // below.
  broken[2] ^= 1;
  EXPECT_FALSE(decoder->join(broken));
  EXPECT_TRUE(log.wait_for("(payload withheld)"));
  EXPECT_FALSE(log.contains("73, 65, 63, 72"));
}

TEST_F(Decoder, JoinsTheReportsOfOneMessage) {
  auto slot = armed_slot(0x10, 3);
  // A 64-byte report holds 56 payload bytes behind its header, so 130 take three reports: 56, 56
  // and 18.
  Bytes payload(130);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i);
  feed(0x10, 3, 0, payload);
  auto reply = slot.wait_for(1s);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->payload, payload);
  EXPECT_EQ(reply->status(), 0);
}

TEST_F(Decoder, InterleavedMessagesAreGatheredApart) {
  auto a = armed_slot(0x10, 0);
  auto b = armed_slot(0x10, 1);
  // Each message needs two reports, fed alternately. Only the index differs, so parts must be
  // gathered by index as well as command.
  auto ra = frame(0x21, 0x13, 0x10, 0, 0, Bytes(60, 0xAA));
  auto rb = frame(0x21, 0x13, 0x10, 1, 0, Bytes(60, 0xBB));
  for (auto* r : {&ra[0], &rb[0], &ra[1], &rb[1]}) ASSERT_TRUE(decoder->join(*r));
  EXPECT_EQ(a.wait_for(1s)->payload, Bytes(60, 0xAA));
  EXPECT_EQ(b.wait_for(1s)->payload, Bytes(60, 0xBB));
}

TEST_F(Decoder, ALenBeyondTheReportIsZeroExtended) {
  auto slot = armed_slot(0x10, 0);
  // Echo 0x00 lets the edited report pass without a checksum. Of the 20 bytes claimed eight are
  // present, and the other twelve become zeros.
  Bytes report = frame(0x21, 0x00, 0x10, 0, 0, Bytes(8, 0x11)).front();
  report.resize(16);
  report[4] = 24;  // claims 20 payload bytes in a 16-byte report
  ASSERT_TRUE(decoder->join(report));
  Bytes expected(8, 0x11);
  expected.resize(20, 0);
  EXPECT_EQ(slot.wait_for(1s)->payload, expected);
  EXPECT_TRUE(log.wait_for("Bad Report Length 16"));
}

TEST_F(Decoder, RepliesGoToWaitingRequestsInOrderSkippingThoseThatGaveUp) {
  auto first = armed_slot(0x10, 0);
  auto second = armed_slot(0x10, 0);
  auto third = armed_slot(0x10, 0);
  EXPECT_TRUE(decoder->withdraw(first.slot));  // gave up
  EXPECT_FALSE(decoder->withdraw(first.slot));
  feed(0x10, 0, 0, {2});
  feed(0x10, 0, 0, {3});
  EXPECT_EQ(second.wait_for(1s)->payload, Bytes{2});
  EXPECT_EQ(third.wait_for(1s)->payload, Bytes{3});
}

TEST_F(Decoder, ALateReplyNeverAnswersARequestNotYetSent) {
  auto gave_up = armed_slot(0x10, 0);
  decoder->withdraw(gave_up.slot);
  auto next = registered(0x10, 0);  // registered, not yet sent
  feed(0x10, 0, 0, {0xDE, 0xAD});   // the late answer to the first
  EXPECT_TRUE(log.wait_for("Stale reply dropped: 10 00"));
  decoder->arm(next.slot, std::nullopt);
  feed(0x10, 0, 0, {0x01});
  EXPECT_EQ(next.wait_for(1s)->payload, Bytes{0x01});
}

TEST_F(Decoder, APartialLeftByALostReportIsNotPutInFrontOfTheNextReply) {
  auto lost = frame(0x21, 0x13, 0x10, 0, 0, Bytes(60, 0xAA));
  ASSERT_TRUE(decoder->join(lost[0]));  // its last report never comes
  // The new request has to discard the 56 bytes left over, or its reply would be 57 bytes long.
  auto slot = armed_slot(0x10, 0);
  feed(0x10, 0, 0, {0x42});
  EXPECT_EQ(slot.wait_for(1s)->payload, Bytes{0x42});
}

TEST_F(Decoder, RepliesWithoutWaiters) {
  feed(0xFF, 0, 0, {1});  // echo 0x13: a reply, not a broadcast
  EXPECT_TRUE(log.wait_for("No waiter list found for: FF"));
  EXPECT_TRUE(broadcasts.empty());
  // Now the key has a queue, but its only slot was withdrawn, which logs a different line than a
  // key without a queue.
  auto slot = armed_slot(0x10, 0);
  decoder->withdraw(slot.slot);
  feed(0x10, 0, 0, {1});
  EXPECT_TRUE(log.wait_for("No waiter found"));
}

TEST_F(Decoder, BroadcastsGoToTheHandler) {
  feed(0xFF, 0, 0, {0x03, 0x02}, /*echo=*/0x00);
  ASSERT_EQ(broadcasts.size(), 1u);
  EXPECT_EQ(broadcasts[0], (Bytes{0x03, 0x02}));
}

TEST_F(Decoder, ScreenBufferRepliesAreSplicedInAndNeverGrowIt) {
  decoder->resize_screen_buffer(8);
  // The first four payload bytes are a little-endian offset and the rest is data, so 0xA and 0xB
  // land at 2 and 3.
  feed(0x25, 0, 0, {2, 0, 0, 0, 0xA, 0xB});
  Bytes copy;
  decoder->get_screen_buffer(copy);
  EXPECT_EQ(copy, (Bytes{0, 0, 0xA, 0xB, 0, 0, 0, 0}));
  feed(0x25, 0, 0, {6, 0, 0, 0, 0xC, 0xC, 0xC, 0xC});  // runs past the end: what fits is kept
  feed(0x25, 0, 0, {30, 0, 0, 0, 1});                   // starts beyond the end
  feed(0x25, 0, 0, {1, 0});                             // no full address
  decoder->get_screen_buffer(copy);
  EXPECT_EQ(copy, (Bytes{0, 0, 0xA, 0xB, 0, 0, 0xC, 0xC}));
  EXPECT_TRUE(log.wait_for("Failed to fill screen buffer: Bad Screen Buffer"));

  // Replies nobody asked for, however many, leave the size the pull set.
  Bytes unasked = {8, 0, 0, 0};
  // Offset 8 is the very end of the buffer, where appending would add 36 bytes with each reply.
  unasked.resize(40, 0xD);
  for (int i = 0; i < 10000; ++i) feed(0x25, 0, 0, unasked);
  decoder->get_screen_buffer(copy);
  EXPECT_EQ(copy.size(), 8u);
}

TEST_F(Decoder, UnfinishedMessagesNobodyWaitsForStayBounded) {
  // A message whose last report never comes, far longer than any reply.
  auto endless = frame(0x21, 0x13, 0x30, 0, 0, Bytes(300000, 0x11));
  endless.pop_back();
  for (const auto& report : endless) ASSERT_TRUE(decoder->join(report));
  EXPECT_LE(decoder->partial_bytes(), kMaxMessageSize);
  EXPECT_TRUE(log.wait_for("Partial message dropped, longer than any reply: 30 00"));

  // The longest real reply still arrives whole.
  auto slot = armed_slot(0x31, 0);
  // The cap is inclusive: exactly kMaxMessageSize bytes still pass.
  feed(0x31, 0, 0, Bytes(kMaxMessageSize, 0x22));
  auto reply = slot.wait_for(1s);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->payload.size(), kMaxMessageSize);
}

TEST_F(Decoder, ExpiredAndWithdrawnSlotsLeaveTheQueueWhereverTheyAre) {
  // Deadlines an hour ahead, looked at as if that hour had passed.
  const auto deadline = Clock::now() + 1h;
  std::vector<Request> unanswered;
  for (int i = 0; i < 1000; ++i) {
    unanswered.push_back(registered(0x40, 0));
    decoder->arm(unanswered.back().slot, deadline);
  }
  auto answered = armed_slot(0x40, 0);  // behind them all, without a deadline
  auto withdrawn = armed_slot(0x41, 0);
  auto kept = armed_slot(0x41, 0);
  EXPECT_TRUE(decoder->withdraw(withdrawn.slot));
  // 1000 slots with a deadline, plus `answered` and `kept`; the withdrawn one is out of the count
  // at once.
  EXPECT_EQ(decoder->waiting_slots(), 1002u);

  std::vector<std::function<void()>> endings;
  // The time is passed in, so nothing has to sleep. Expired endings are handed over as functions
  // for the caller to run. The result is empty because the two slots that remain have no deadline.
  auto ahead = decoder->expire_due(deadline + 1s, [&](std::function<void()> ending) {
    endings.push_back(std::move(ending));
  });
  EXPECT_FALSE(ahead);
  EXPECT_EQ(endings.size(), 1000u);
  for (auto& ending : endings) ending();
  for (const auto& request : unanswered) {
    auto ending = request.ended.wait_for(1s);
    ASSERT_TRUE(ending);
    EXPECT_FALSE(*ending);  // ended with nothing
  }
  EXPECT_EQ(decoder->waiting_slots(), 2u);

  // Expired slots still in the queue would take this reply, being older than `answered`.
  feed(0x40, 0, 0, {1});
  feed(0x41, 0, 0, {2});
  EXPECT_EQ(answered.wait_for(1s)->payload, Bytes{1});
  EXPECT_EQ(kept.wait_for(1s)->payload, Bytes{2});
  EXPECT_EQ(decoder->waiting_slots(), 0u);
}

TEST_F(Decoder, ADeadlineAheadIsReportedAndADeviceThatLeavesEndsEverySlot) {
  auto later = registered(0x50, 0);
  const auto deadline = Clock::now() + 1h;
  decoder->arm(later.slot, deadline);
  auto ahead = decoder->expire_due(Clock::now(), [](std::function<void()>) { FAIL(); });
  EXPECT_EQ(ahead, deadline);
  auto unsent = registered(0x51, 0);
  // Ends armed and unarmed slots alike. The checks below read the inner optional: the slot did
  // end, but without a reply.
  decoder->fail_all();
  EXPECT_FALSE(*later.ended.wait_for(1s));
  EXPECT_FALSE(*unsent.ended.wait_for(1s));
  EXPECT_EQ(decoder->waiting_slots(), 0u);
}

TEST_F(Decoder, StatusLines) {
  struct Case {
    std::uint8_t status;
    const char* line;
  };
  // The log shows command and index in hex, but for an unknown status the status stands in place
  // of the index (07, not 04).
  const Case cases[] = {{3, "UTF16LE string: 10 04"},       {16, "Index does not exist: 10 04"},
                        {18, "Data length too short: 10 04"}, {60, "CRC error: 10 04 ["},
                        {62, "Index cannot be written: 10 04"}, {63, "Cmd does not exist: 10 04"},
                        {7, "Unknown status: 10 07"}};
  for (const auto& c : cases) {
    auto slot = armed_slot(0x10, 4);
    feed(0x10, 4, c.status, {});
    EXPECT_TRUE(log.wait_for(c.line)) << c.line;
    EXPECT_EQ(slot.wait_for(1s)->status(), c.status);  // still delivered
  }
}

}  // namespace
}  // namespace zuvi::api::zuvi_device::report_codec
