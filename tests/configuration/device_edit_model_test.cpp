// The header's id texts, what the id fields let through, and what the
// narrow edit dialog refuses and writes.
#include <gtest/gtest.h>

#include "l10n/app_localizations.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/device_edit_model.hpp"

namespace {

using namespace device_edit;

TEST(UsbIdTexts, AreFourLowerCaseHexDigits) {
  EXPECT_EQ(usbIdText(0x8089), "0x8089");
  EXPECT_EQ(usbIdText(0x0101), "0x0101");
  EXPECT_EQ(usbIdText(0xABCD), "0xabcd");
  EXPECT_EQ(vendorIdLabel(0x8089), "VID: 0x8089");
  EXPECT_EQ(productIdLabel(0x1F), "PID: 0x001f");
}

TEST(UsbIdFields, LetThroughWhatReadsAsASixteenBitNumberAndWriteNoZero) {
  struct Case {
    const char* text;
    bool typeable;                  // the field accepts the edit
    std::optional<quint16> write;   // what confirming it writes
  };
  const Case cases[] = {
      {"0x8089", true, 0x8089}, {"32905", true, 0x8089}, {"0xFFFF", true, 0xFFFF}, {"65535", true, 0xFFFF},
      {"", true, std::nullopt},  // an emptied field reads as 0, which is never written
      {"0x", true, std::nullopt}, {"0", true, std::nullopt}, {"0x0000", true, std::nullopt},
      {"65536", false, std::nullopt}, {"0x10000", false, std::nullopt}, {"0xg", false, std::nullopt},
      {"12a", false, std::nullopt}, {"-1", false, std::nullopt},
  };
  const TextInputFilter filter = usbIdFilter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(filter(c.text).has_value(), c.typeable);
    EXPECT_EQ(usbIdToWrite(c.text), c.write);
  }
}

TEST(DeviceEditDialog, RefusesAnEmptyNameAndIdsThatCannotBeWritten) {
  const AppL10n en(AppLocalizations::forLanguage(u"en"));
  EXPECT_FALSE(checkFields("Pad", true, "0x8089", "0x0101", en).any());
  EXPECT_EQ(checkFields("   ", false, "", "", en), (FieldErrors{"Name can't be empty", "", ""}));
  EXPECT_EQ(checkFields("Pad", true, "0", "0x", en), (FieldErrors{"", "Invalid VID", "Invalid PID"}));
  // Without the id fields their texts do not count.
  EXPECT_FALSE(checkFields("Pad", false, "", "", en).any());
  // The id refusals are in the user's language.
  const AppL10n zh(AppLocalizations::forLanguage(u"zh"));
  EXPECT_EQ(checkFields("Pad", true, "0", "0x", zh), (FieldErrors{"", "VID 无效", "PID 无效"}));
}

TEST(DeviceEditDialog, WritesOnlyWhatChanged) {
  const std::pair<quint16, quint16> ids{0x8089, 0x0101};
  struct Case {
    const char* name;
    QString typedName;
    bool showIds;
    QString vid, pid;
    EditPlan expected;
  };
  const Case cases[] = {
      {"nothing changed", "Pad 4", true, "0x8089", "0x0101", {}},
      {"the same ids typed in decimal", "Pad 4", true, "32905", "257", {}},
      {"a new name, trimmed", "  Desk pad ", true, "0x8089", "0x0101", {QString("Desk pad"), std::nullopt}},
      {"new ids", "Pad 4", true, "0x8089", "0x1234", {std::nullopt, std::pair<quint16, quint16>{0x8089, 0x1234}}},
      {"ids without their fields", "Pad 4", false, "0x1", "0x2", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(planEdit("Pad 4", ids, c.typedName, c.showIds, c.vid, c.pid), c.expected);
  }
}

}  // namespace
