// The password lock: which password records are refused before sending,
// locking and unlocking a device, and that no password byte is logged.
#include <functional>

#include "device_operations/product_fixture.hpp"

namespace zuvi::testing {
namespace {

using api::zuvi_device::device::PasswordError;
using Outcome = Result<bool, PasswordError>;

// A password record as the program builds it: encoding byte, then content.
StringContent password_record(Bytes with_encoding) {
  // Dereferences the result unchecked, so callers must pass bytes that create accepts, with the
  // encoding byte first.
  return *StringContent::create(RwBytes::new_(std::move(with_encoding)));
}

// Encoding 4 and the characters, without a terminating zero.
StringContent ascii_content(const std::string& text) {
  Bytes bytes{4};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return password_record(std::move(bytes));
}

// Encoding 4, the characters and the program's terminating zero.
StringContent ascii_password(const std::string& text) { return ascii_content(text + '\0'); }

// The two operations share one signature, so each case runs against both. An error in the Outcome
// means that the record was refused and nothing was sent; a value is the result of the attempt,
// true or false.
struct LockOp {
  const char* name;
  std::uint8_t cmd;
  std::function<Outcome(const ZuviDevice&, StringContent)> run;
};

const LockOp kLockOps[] = {
    {"lock_device", fw_cmd::kLock, [](const ZuviDevice& d, StringContent p) { return d.lock_device(p).get(); }},
    {"unlock_device", fw_cmd::kUnlock,
     [](const ZuviDevice& d, StringContent p) { return d.unlock_device(p).get(); }},
};

class Lock : public ProductTest {};

TEST_F(Lock, PasswordRecordsOutsideTheRulesAreRefusedBeforeSending) {
  struct Case {
    const char* name;
    StringContent password;
    // Empty when the record must pass and reach the device.
    std::optional<PasswordError> refused;
  };
  // Eight bytes are a valid length, so the missing encoding is the sole reason for refusal.
  auto no_encoding = StringContent::new_(RwBytes::new_(Bytes(8, 'a')));
  no_encoding.encoding_byte(std::nullopt);
  // The encoding is judged before the length, so a short UTF-16LE record is NotAscii. The length
  // leaves out the encoding byte. At the lower end the terminating zero counts: "abc" and its zero
  // are 4 bytes and pass. At the upper end it does not: 32 characters and a zero pass with 33
  // bytes, but 33 bytes without a zero are refused.
  const Case cases[] = {
      {"UTF-16LE", password_record({3, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 0, 0}), PasswordError::NotAscii},
      {"UTF-16LE and too short", password_record({3, 'a', 0}), PasswordError::NotAscii},
      {"no encoding byte", no_encoding, PasswordError::NotAscii},
      {"3 bytes", password_record({4, 'a', 'b', 'c'}), PasswordError::BadLength},
      {"one character and its zero", ascii_password("a"), PasswordError::BadLength},
      {"33 characters and their zero", ascii_password(std::string(33, 'x')), PasswordError::BadLength},
      {"33 bytes without a zero", ascii_content(std::string(33, 'x')), PasswordError::BadLength},
      {"4 bytes", ascii_password("abc"), std::nullopt},
      {"32 bytes without a zero", ascii_content(std::string(32, 'x')), std::nullopt},
      {"32 characters and their zero", ascii_password(std::string(32, 'x')), std::nullopt},
      {"the clear-lock content", password_record({4, 1, 0, 0, 0, 0}), std::nullopt},
  };
  Product& p = product(small_keypad);
  for (const auto& op : kLockOps) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(op.name) + ": " + c.name);
      const auto before = p.firmware().received().size();
      Outcome outcome = op.run(p.device(), c.password);
      if (c.refused) {
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error(), *c.refused);
        EXPECT_TRUE(log.wait_for(api::zuvi_device::device::password_error_text(*c.refused)));
        EXPECT_EQ(p.firmware().received().size(), before);
      } else {
        EXPECT_TRUE(outcome.ok());
        // Exactly one request per call. The ASSERT also keeps the checks below from reading an
        // older request.
        ASSERT_EQ(p.firmware().received().size(), before + 1);
        const auto sent = p.firmware().received().back();
        EXPECT_EQ(sent.cmd, op.cmd);
        EXPECT_EQ(sent.status, 4);
        EXPECT_EQ(sent.payload, c.password.into_vec());
      }
    }
  }
  EXPECT_STREQ(api::zuvi_device::device::password_error_text(PasswordError::NotAscii), "Password must be ASCII");
  EXPECT_STREQ(api::zuvi_device::device::password_error_text(PasswordError::BadLength),
               "Password length must be between 4 and 32");
}

TEST_F(Lock, ALockedDeviceOpensOnlyWithItsPassword) {
  Product& p = product(small_keypad);
  auto locked = p.device().lock_device(ascii_password("s3cret!!")).get();
  ASSERT_TRUE(locked.ok());
  EXPECT_TRUE(*locked);
  // The lock is saved before the restart, because the test looks at the state the device starts
  // in.
  ASSERT_TRUE(p.device().save_all().get());
  p.model->power_cycle();

  // Locked: the device lists only the unlock command and refuses the rest.
  auto info = p.device().get_device_info().get();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->api_list(), Bytes{0x06});
  EXPECT_TRUE(p.device().get_key_infos().get().empty());
  EXPECT_FALSE(p.device().get_system_info().get());

  struct Attempt {
    std::string password;
    bool opens;
  };
  // The wrong passwords, one a character short and one in other case, come first: they must leave
  // the device locked for the right one to open.
  const Attempt attempts[] = {{"s3cret!", false}, {"S3CRET!!", false}, {"s3cret!!", true}};
  for (const auto& a : attempts) {
    SCOPED_TRACE(a.password);
    auto outcome = p.device().unlock_device(ascii_password(a.password)).get();
    // A wrong password is still a completed call. The device's refusal is the value false, not an
    // error.
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(*outcome, a.opens);
    EXPECT_EQ(p.model->locked(), !a.opens);
  }
  // The same list was empty while the device was locked.
  EXPECT_EQ(p.device().get_key_infos().get().size(), 4u);
  EXPECT_EQ(p.device().get_device_info().get()->api_list()->size(), p.model->profile().api_list.size());

  // Removing the password: the next start is unlocked.
  ASSERT_TRUE(p.device().lock_device(password_record({4, 1, 0, 0, 0, 0})).get().value_or(false));
  // Clearing the password has to be saved like setting it, or the restart would not test the
  // cleared state.
  ASSERT_TRUE(p.device().save_all().get());
  p.model->power_cycle();
  EXPECT_FALSE(p.model->locked());
  EXPECT_EQ(p.device().get_key_infos().get().size(), 4u);
}

// The longest password the device keeps, 32 characters, goes out with the
// program's terminating zero: it locks the device and opens it again.
TEST_F(Lock, ThirtyTwoCharactersLockAndOpenTheDevice) {
  Product& p = product(small_keypad);
  // Ten digits and the letters a to v, 32 characters in all, each different, so a cut or shifted
  // password cannot match by chance.
  const std::string password = "0123456789abcdefghijklmnopqrstuv";
  ASSERT_EQ(password.size(), 32u);
  // Here value_or(false) makes a refused record and a device that says no fail the test alike.
  ASSERT_TRUE(p.device().lock_device(ascii_password(password)).get().value_or(false));
  ASSERT_TRUE(p.device().save_all().get());
  p.model->power_cycle();
  ASSERT_TRUE(p.model->locked());

  const auto before = p.firmware().received().size();
  // 33 characters and their zero are 34 bytes, past the limit even when the zero is not counted.
  const auto tooLong = p.device().unlock_device(ascii_password(password + "w")).get();
  ASSERT_FALSE(tooLong.ok());
  EXPECT_EQ(tooLong.error(), PasswordError::BadLength);
  EXPECT_EQ(p.firmware().received().size(), before);
  // A password cut by one character is valid to send, since 31 characters and a zero are 32 bytes,
  // but it must not open the device. This shows that the last character is compared too.
  EXPECT_FALSE(*p.device().unlock_device(ascii_password(password.substr(0, 31))).get());
  const auto opened = p.device().unlock_device(ascii_password(password)).get();
  ASSERT_TRUE(opened.ok());
  EXPECT_TRUE(*opened);
  EXPECT_FALSE(p.model->locked());
}

TEST_F(Lock, ADeviceThatIsGoneIsAFailureNotARefusal) {
  Product& p = product(small_keypad);
  unplug(p);
  for (const auto& op : kLockOps) {
    auto outcome = op.run(p.device(), ascii_password("s3cret!!"));
    // PasswordError speaks about the record alone. A valid password that finds no device therefore
    // gives false, the same value as a wrong password, and callers cannot tell the two apart from
    // the result.
    ASSERT_TRUE(outcome.ok()) << op.name;
    EXPECT_FALSE(*outcome) << op.name;
  }
}

// The fixture's log capture keeps debug lines on: not even they carry a
// password.
TEST_F(Lock, NoPasswordByteReachesTheLog) {
  const std::string password = "Pa55word";
  Product& p = product(analog_keyboard);
  StringContent stored = p.device().get_passwords().get().at(0).deep_clone();
  // Encoding 4 stores the characters as plain bytes, so a logged payload would show the password
  // in the form the test searches for.
  stored.encoding(4);
  ASSERT_TRUE(stored.str(password));
  struct Call {
    const char* name;
    std::uint8_t cmd;
    std::function<void()> run;
  };
  // The results are ignored on purpose, as some of these calls are made to fail and only their log
  // lines matter.
  const Call calls[] = {
      {"lock_device", fw_cmd::kLock, [&] { p.device().lock_device(ascii_password(password)).get(); }},
      {"unlock_device", fw_cmd::kUnlock, [&] { p.device().unlock_device(ascii_password(password)).get(); }},
      {"set_password", fw_cmd::kPasswords, [&] { p.device().set_password(0, stored).get(); }},
  };
  // Device answers that make the library log the reports it got: each echoes
  // the password it was sent.
  for (const auto& call : calls) {
    SCOPED_TRACE(call.name);
    for (std::uint8_t answer : {status::kDone, status::kLengthAnswer, status::kCrcError}) {
      // The handler captures by value because it stays installed after the loop, when the loop's
      // variable is gone.
      p.firmware().on(call.cmd, [=](const FirmwareRequest& r) { return FirmwareReply{answer, r.payload}; });
      call.run();
    }
    // One damaged reply covers the case where the library gets a report it cannot accept. The last
    // handler is still in place, so that reply echoes the password too.
    p.firmware().corrupt_replies(1);
    call.run();
    p.restore_firmware();
  }
  // Stored and read back as a program does.
  ASSERT_TRUE(p.device().set_password(0, stored).get());
  // Reading the list brings the password back in a device reply, so the receiving path is covered
  // as well as the sending one.
  const auto read = p.device().get_passwords().get();
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read.front().str(), password);
  // Without this line the search below would also pass if the library had logged nothing about the
  // payloads.
  EXPECT_TRUE(log.wait_for("(payload withheld)"));
  EXPECT_TRUE(log.wait_for("Request all index: Done with")) << "debug lines are on";
  // Past the first byte, which a corrupted reply changes.
  EXPECT_EQ(log.lines_showing(password.substr(1)), std::vector<std::string>{});
}

}  // namespace
}  // namespace zuvi::testing
