// The layout audit of the key page's option panel in every key mode the
// device offers: a key is chosen, then each mode in turn, and the panel with
// the mode's editors is looked at in every language, at 700 and 1920 px
// wide (below the keyboard, and beside it at its fixed width). Every
// finding fails the test, with the views it shows in; the Russian views are
// saved as layout_audit_key_modes/<product>_<mode>_<width>_ru.png in the
// screenshot folder.
#include <QDir>
#include <QLocale>
#include <QTest>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "l10n/app_locale.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/key_config/key_config.hpp"
#include "pages/key_config/key_option_list.hpp"
#include "pages/layout_audit.hpp"
#include "pages/page_harness.hpp"
#include "support/emulated_firmware/named_products.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;

// One product for each list of modes offered: the script modes come with
// the device's scripts.
std::vector<std::string> productsOfEachModeList() {
  std::vector<std::string> products;
  std::set<bool> seen;
  for (const std::string product : {"keypad", "keyboard", "lcd", "receiver"}) {
    const auto profile = zuvi::testing::profile_named(product);
    const auto& apis = profile->api_list;
    const bool scripts =
        std::find(apis.begin(), apis.end(), zuvi::api::zuvi_device::device::cmd::kScripts) != apis.end();
    if (seen.insert(scripts).second) products.push_back(product);
  }
  return products;
}

class KeyModeEditorsAudit : public page_test::PageTest, public ::testing::WithParamInterface<std::string> {
 protected:
  KeyConfig* page() const { return dynamic_cast<KeyConfig*>(frame->pageElement()); }

  // The panel of the first key, chosen as a tap does where no key is.
  KeyOptionList* panel() {
    KeyConfig* keys = page();
    if (!keys || !processUntil([&] { return keys->state() != DevicePage::State::loading; })) return nullptr;
    if (!keys->optionList() || keys->optionList()->keys().empty()) {
      Keyboard* board = keys->keyboard();
      QTest::mouseClick(board, Qt::LeftButton, {}, board->keyBox(keys->keyLayouts().at(0)).center().toPoint());
      settle();
    }
    return keys->optionList();
  }

  // The modes the mode drop-down offers.
  std::vector<int> modes() {
    std::vector<int> offered;
    if (KeyOptionList* list = panel())
      if (auto* dropdown = find<DropDownSingleSelection>(list, QStringLiteral("keyModeDropdown")))
        for (const auto& [mode, label] : dropdown->options()) offered.push_back(mode);
    return offered;
  }

  // Chooses `mode` for the key, as a pick in the drop-down does, and waits
  // until the device has it.
  KeyOptionList* chooseMode(int mode) {
    KeyOptionList* list = panel();
    if (!list) return nullptr;
    page_test::choose(list, "keyModeDropdown", mode);
    processUntil([&] { return page()->writesDone(); });
    settle();
    return page()->optionList();
  }

  ConfigurationFrame* frame = nullptr;
};

TEST_P(KeyModeEditorsAudit, ShowEveryLabelWhole) {
  show(new QWidget);
  frame = page_test::openFrame(plug(GetParam()).front(), ConfigPage::keyConfig);
  ASSERT_NE(frame, nullptr);
  const std::vector<int> offered = modes();
  ASSERT_FALSE(offered.empty());
  QDir(QStringLiteral(ZUVI_PAGES_SCREENSHOT_DIR)).mkpath(QStringLiteral("layout_audit_key_modes"));

  // Each finding once, with the views it shows in, in the order found.
  std::map<QString, QStringList> findings;
  std::vector<QString> order;
  for (const char* language : {"en", "es", "ru", "vi", "zh"}) {
    AppLocale::setLocate(QLocale(QString::fromLatin1(language)));
    for (const int width : {layout_audit::kNarrowestWidth, 1920}) {
      window()->resize(width, 800);
      settle();
      for (const int mode : offered) {
        KeyOptionList* list = chooseMode(mode);
        ASSERT_NE(list, nullptr) << "mode " << mode;
        const QString view =
            QStringLiteral("%1_%2_%3_%4").arg(QString::fromStdString(GetParam())).arg(mode).arg(width).arg(language);
        if (QLatin1String(language) == QLatin1String("ru")) grab(window(), QStringLiteral("layout_audit_key_modes/") + view);
        for (const layout_audit::Finding& finding : layout_audit::audit(list)) {
          const QString line = layout_audit::describe(finding);
          if (!findings.contains(line)) order.push_back(line);
          findings[line] << view;
        }
      }
    }
  }
  AppLocale::setLocate(std::nullopt);
  for (const QString& line : order)
    ADD_FAILURE() << line.toStdString() << "\n  in " << findings[line].join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Products, KeyModeEditorsAudit, ::testing::ValuesIn(productsOfEachModeList()),
                         [](const auto& info) { return info.param; });

}  // namespace
