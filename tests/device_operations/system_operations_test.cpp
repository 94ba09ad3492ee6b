// Save, restart, factory reset and the bootloader switch: their payloads,
// what the device does with them and how their outcome is reported.
#include <functional>
#include <set>

#include "device_operations/product_fixture.hpp"

namespace zuvi::testing {
namespace {

using namespace api::zuvi_device::structures;

struct RestartOp {
  const char* name;
  ProfileMaker profile;  // one product each, for the cases that lose the device
  std::function<bool(const ZuviDevice&)> run;
};

const RestartOp kRestartOps[] = {
    {"reboot", small_keypad, [](const ZuviDevice& d) { return d.reboot().get(); }},
    {"recovery", analog_keyboard, [](const ZuviDevice& d) { return d.recovery().get(); }},
    {"into_bootloader", lcd_device, [](const ZuviDevice& d) { return d.into_bootloader().get(); }},
};

class SystemOperations : public ProductTest {
 protected:
  // Writes a changed key binding (key 0) without saving it.
  static Bytes edit_key(Product& p) {
    Bytes changed = edited(p.model->record(fw_cmd::kKeys, 0), 16);
    EXPECT_TRUE(p.device().set_key_info(0, record_of<KeyInfo>(changed)).get());
    return changed;
  }
};

TEST_F(SystemOperations, SaveStoresWhatWasWritten) {
  Product& p = product(small_keypad);
  const Bytes factory = p.model->record(fw_cmd::kKeys, 0);
  const Bytes changed = edit_key(p);
  EXPECT_EQ(p.model->stored_record(fw_cmd::kKeys, 0), factory);
  ASSERT_TRUE(p.device().save_all().get());
  EXPECT_EQ(p.model->stored_record(fw_cmd::kKeys, 0), changed);

  // A refused save stores nothing and says so.
  edit_key(p);
  p.firmware().on(fw_cmd::kSave, [](const FirmwareRequest&) { return FirmwareReply{status::kMismatch, {}}; });
  EXPECT_FALSE(p.device().save_all().get());
  p.model->power_cycle();
  EXPECT_EQ(p.device().get_key_infos().get().at(0).into_vec(), changed);
}

TEST_F(SystemOperations, SystemCommandsShareTheGuardAndCarryTheActionWithItsComplement) {
  Product& p = product(analog_keyboard);
  p.model->answer_system_commands(true);
  ASSERT_TRUE(p.device().save_all().get());
  const Bytes guard = p.firmware().received().back().payload;
  ASSERT_EQ(guard.size(), 2u);

  std::set<std::uint8_t> actions;
  for (const auto& op : kRestartOps) {
    SCOPED_TRACE(op.name);
    EXPECT_TRUE(op.run(p.device()));
    const auto sent = p.firmware().received().back();
    EXPECT_EQ(sent.cmd, 0x0E);
    EXPECT_EQ(sent.index, 0);
    ASSERT_EQ(sent.payload.size(), 4u);
    EXPECT_EQ(Bytes(sent.payload.begin(), sent.payload.begin() + 2), guard);
    EXPECT_EQ(sent.payload[3], static_cast<std::uint8_t>(~sent.payload[2]));
    actions.insert(sent.payload[2]);
    p.model->power_cycle();  // back from the bootloader
  }
  EXPECT_EQ(actions.size(), 3u);
}

TEST_F(SystemOperations, RestartingDevicesKeepWhatWasSaved) {
  Product& p = product(analog_keyboard);
  const Bytes factory = p.model->record(fw_cmd::kKeys, 0);
  const Bytes saved = edit_key(p);
  ASSERT_TRUE(p.device().save_all().get());
  edit_key(p);  // and one more edit, unsaved

  EXPECT_TRUE(p.device().reboot().get());  // silent: it restarts without answering
  EXPECT_EQ(p.model->restarts(), 1);
  EXPECT_EQ(p.device().get_key_infos().get().at(0).into_vec(), saved);

  EXPECT_TRUE(p.device().recovery().get());
  EXPECT_EQ(p.model->factory_resets(), 1);
  EXPECT_EQ(p.device().get_key_infos().get().at(0).into_vec(), factory);
  EXPECT_EQ(p.model->stored_record(fw_cmd::kKeys, 0), factory);

  EXPECT_TRUE(p.device().into_bootloader().get());
  EXPECT_TRUE(p.model->in_bootloader());
  EXPECT_FALSE(p.device().get_device_info().get());  // the bootloader does not answer the protocol
}

TEST_F(SystemOperations, AnAnsweringDeviceDecidesTheOutcome) {
  Product& p = product(analog_keyboard);
  p.model->answer_system_commands(true);
  for (const auto& op : kRestartOps) {
    SCOPED_TRACE(op.name);
    auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(op.run(p.device()));
    EXPECT_LT(std::chrono::steady_clock::now() - started, kReplyLimit);

    for (std::uint8_t refusal : {status::kMismatch, status::kUnknownCommand}) {
      p.firmware().on(0x0E, [=](const FirmwareRequest&) { return FirmwareReply{refusal, {}}; });
      EXPECT_FALSE(op.run(p.device())) << int(refusal);
    }
    p.restore_firmware();
    p.model->power_cycle();
  }
}

// Each case loses its product; all are plugged in first, since a product
// dropped after a failed write comes back under a new uuid.
TEST_F(SystemOperations, ADeviceThatCannotBeReachedIsAFailure) {
  for (const auto& op : kRestartOps) product(op.profile);
  for (const auto& op : kRestartOps) {
    SCOPED_TRACE(op.name);
    Product& p = product(op.profile);
    unplug(p);
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(op.run(p.device()));
    EXPECT_LT(std::chrono::steady_clock::now() - started, kReplyLimit);
    EXPECT_FALSE(p.device().save_all().get());
  }
}

TEST_F(SystemOperations, ACommandThatDidNotGoOutIsAFailure) {
  for (const auto& op : kRestartOps) product(op.profile);
  for (const auto& op : kRestartOps) {
    SCOPED_TRACE(op.name);
    Product& p = product(op.profile);
    p.attached.hid->faults().fail_writes = true;
    EXPECT_FALSE(op.run(p.device()));
    EXPECT_EQ(p.model->restarts(), 0);
    EXPECT_FALSE(p.model->in_bootloader());
  }
  EXPECT_TRUE(log.wait_for("Request with header: Send report failed"));
}

}  // namespace
}  // namespace zuvi::testing
