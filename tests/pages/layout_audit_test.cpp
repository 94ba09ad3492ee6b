// The layout audit of every page each emulated product offers (and the key
// page, where every frame starts): the page is opened once, then shown at
// 700, 1200 and 1920 px wide and 800 px high, light and dark, in English
// and Russian (the language with the longest words). Each view is saved as
// layout_audit/<page>_<product>_<width>_<theme>_<language>.png in the
// screenshot folder and looked at by the layout audit; every finding fails
// the test, with the views it shows in. A panel that a page shows only on
// request is looked at the same way, as <page>-<panel>, and at 700 px the
// frame's drawer with the side menu, as <page>-drawer.
// On the same opening the page then meets a user's hand: the window narrowed
// to 700 px in one step in every language, its drawn keyboard at every width
// before and after a key is chosen, the wheel over its controls with and
// without the focus, a choice in each drop-down, a click on each slider's
// thumb and a drag of it away and back (hand_checks.hpp), and a key each
// field cannot take typed inside its text and past its end; a part the page shows only once
// something is selected in it (the screen page's element editor) meets the
// wheel, its drop-downs, its ticks and a drag of its numbers after typing; a
// click that brings a prompt or takes a line away moves no control, and a
// click on a switch, check box or chip leaves that control where it was.
#include <QAbstractButton>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/pages/config_page.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/drawer.hpp"
#include "pages/hand_checks.hpp"
#include "pages/hand_checks_dialogs.hpp"
#include "pages/hand_checks_confirm.hpp"
#include "pages/hand_checks_fields.hpp"
#include "pages/lcd_screen/asset_layers.hpp"
#include "pages/lcd_screen/screen_config.hpp"
#include "pages/lcd_screen/screen_options.hpp"
#include "pages/layout_audit.hpp"
#include "pages/page_harness.hpp"
#include "pages/touch_sensitivity/touch_sensitivity.hpp"
#include "pages/visible_texts.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/named_products.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/page/device_page.hpp"

namespace {

using page_test::processUntil;
using page_test::settle;

struct PageOfProduct {
  std::string product;
  ConfigPage page;
};

bool developerPage(ConfigPage page) { return page == ConfigPage::osServiceCfg || page == ConfigPage::meter; }

// The pages each product's side menu offers (with the developer's), and
// the key page, which every frame shows first.
std::vector<PageOfProduct> pagesOfProducts() {
  std::vector<PageOfProduct> cases;
  for (const std::string product : {"keypad", "keyboard", "lcd", "receiver"}) {
    const auto profile = zuvi::testing::profile_named(product);
    std::vector<ConfigPage> pages{ConfigPage::keyConfig};
    for (const MenuSection& section : sideMenuSections(profile->api_list, /*devMode=*/true))
      for (ConfigPage page : section.pages)
        if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    for (ConfigPage page : pages) cases.push_back({product, page});
  }
  return cases;
}

void PrintTo(const PageOfProduct& c, std::ostream* out) { *out << c.product << " " << pageClassName(c.page).toStdString(); }

// Findings still open, each on one page of one product: they are reported
// as notes rather than failures, and one that no longer shows fails, so the
// list only shrinks. A finding matches when its line starts with `widget`
// and ends with `problem`.
struct OpenFinding {
  const char* product;
  ConfigPage page;
  const char* widget;
  const char* problem;
};
// The full keyboard's LEDs cannot hold an effect and its colour mode with
// whole words at the smallest text: at 700 px (about 32 px each) in either
// language, at 1200 px (about 50 px) the longest Russian ones.
const OpenFinding kOpenFindings[] = {
    {"keyboard", ConfigPage::lightConfig, "Keyboard 'ledKeyboard'", ""},
};

bool isOpen(const OpenFinding& open, const PageOfProduct& c, const QString& line) {
  // Every open finding is a keyboard cutting labels: any other finding on
  // the same widget still fails.
  return open.product == c.product && open.page == c.page && line.startsWith(QString::fromUtf8(open.widget)) &&
         line.contains(QStringLiteral(" cuts the labels of its keys ")) && line.endsWith(QString::fromUtf8(open.problem));
}

// Panels a page shows only when the user asks: each is opened, with its
// button, after the page's own views, and looked at in the same views.
struct Panel {
  ConfigPage page;
  const char* name;
  const char* button;
};
const Panel kPanels[] = {{ConfigPage::script, "recorder", "recorderButton"}};

// Parts a page shows only once the user selects something in it: each is
// shown, as the user's click does, after the page met the hand, and meets
// it in turn.
struct Selection {
  ConfigPage page;
  const char* part;  // the part's object name
  void (*select)(QWidget* page);
};
const Selection kSelections[] = {
    // The element editor, for the main layer's second element (a text,
    // with an event, a background tick and colours).
    {ConfigPage::screenConfig, "lcdDataConfiguration",
     [](QWidget* page) {
       ElementRow* row = static_cast<ScreenConfig*>(page)->options()->list(lcd_screen::ScreenLayer::main)->row(1);
       QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() - 8));
     }},
    // The first key, which has a touch record: its trigger slider.
    {ConfigPage::touchSensitivety, "touchControls",
     [](QWidget* page) {
       auto* touch = static_cast<DeviceTouchSensitivity*>(page);
       const QPoint first = touch->keyboard()->keyBox(touch->keys().at(0)).center().toPoint();
       QTest::mouseClick(touch->keyboard(), Qt::LeftButton, {}, first);
     }},
    // Full-stroke RT where the key has RT between bounds: its match slider.
    {ConfigPage::analogkeyConfig, "analogSettings",
     [](QWidget* page) {
       if (auto* fullStroke = page_test::find<QAbstractButton>(page, QStringLiteral("fullStrokeSwitch")))
         fullStroke->click();
     }},
};

// Clicks that bring a prompt onto a page or take a line of it away: no
// control moves, so the next click lands where it was aimed. `prepare`
// makes the page show what the click changes; `brought` tells that the
// click did what it is there for.
struct QuietClick {
  ConfigPage page;
  void (*prepare)(QWidget* page);
  std::pair<QWidget*, QPoint> (*target)(QWidget* page);
  bool (*brought)(QWidget* page);
};

QPoint keyCentre(DeviceTouchSensitivity* page, std::size_t key) {
  return page->keyboard()->keyBox(page->keys().at(key)).center().toPoint();
}

const QuietClick kQuietClicks[] = {
    // XBOX brings the reboot prompt above the option switches.
    {ConfigPage::gamepadConfig, nullptr,
     [](QWidget* page) {
       auto* chip = page_test::find(page, QStringLiteral("gamepadTypeXbox"));
       return std::pair{chip, chip->rect().center()};
     },
     [](QWidget* page) { return page_test::find(page, QStringLiteral("gamepadRebootPrompt"))->isVisible(); }},
    // A key without a touch record (the pad's last) takes the sensor line
    // of the first key away.
    {ConfigPage::touchSensitivety,
     [](QWidget* page) {
       auto* touch = static_cast<DeviceTouchSensitivity*>(page);
       QTest::mouseClick(touch->keyboard(), Qt::LeftButton, {}, keyCentre(touch, 0));
     },
     [](QWidget* page) {
       auto* touch = static_cast<DeviceTouchSensitivity*>(page);
       return std::pair<QWidget*, QPoint>{touch->keyboard(), keyCentre(touch, touch->keys().size() - 1)};
     },
     [](QWidget* page) { return !static_cast<DeviceTouchSensitivity*>(page)->editedKey(); }},
};

class LayoutAudit : public page_test::PageTest, public ::testing::WithParamInterface<PageOfProduct> {
 protected:
  // Shows the page in every view and keeps what the audit finds in each.
  void auditViews(const QString& shown) {
    for (const char* language : {"en", "ru"}) {
      AppLocale::setLocate(QLocale(QString::fromLatin1(language)));
      for (const bool dark : {false, true}) {
        useTheme(dark);
        for (const int width : {layout_audit::kNarrowestWidth, 1200, 1920}) {
          resizeWindow(width);
          const auto view = [&](const QString& what) {
            return QStringLiteral("%1_%2_%3_%4_%5")
                .arg(what, QString::fromStdString(GetParam().product))
                .arg(width)
                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), QString::fromLatin1(language));
          };
          look(window(), view(shown));
          // The narrow frame keeps its menu in the drawer: opened, it is
          // looked at on its own, over the page it covers.
          if (width == layout_audit::kNarrowestWidth && frame->drawer()) {
            frame->drawer()->open();
            settle();
            look(frame->drawer(), view(shown + QStringLiteral("-drawer")));
            frame->drawer()->close();
          }
        }
      }
    }
    AppLocale::setLocate(std::nullopt);
  }

  // Makes the window `width` px wide in one step, as a window manager that
  // snaps or tiles it does (the audit tells a window held wider).
  void resizeWindow(int width) {
    window()->resize(width, 800);
    settle();
  }

  // From a wide window to the narrowest in one step, in every language: the
  // least width the window asks for, wide or narrow, is no more than that.
  void checkNarrowsInOneStep() {
    for (const char* language : {"en", "ru", "es", "vi", "zh"}) {
      AppLocale::setLocate(QLocale(QString::fromLatin1(language)));
      resizeWindow(1200);
      EXPECT_LE(window()->minimumSizeHint().width(), layout_audit::kNarrowestWidth) << language << ", wide";
      resizeWindow(layout_audit::kNarrowestWidth);
      EXPECT_EQ(window()->width(), layout_audit::kNarrowestWidth) << language;
      EXPECT_LE(window()->minimumSizeHint().width(), layout_audit::kNarrowestWidth) << language << ", narrow";
    }
    AppLocale::setLocate(std::nullopt);
  }

  // Saves the window as `view` and keeps what the audit of `root` finds.
  void look(QWidget* root, const QString& view) {
    grab(window(), QStringLiteral("layout_audit/") + view);
    for (const layout_audit::Finding& finding : layout_audit::audit(root)) {
      const QString line = layout_audit::describe(finding);
      if (!findings.contains(line)) order.push_back(line);
      findings[line] << view;
    }
  }

  // What the user's hand meets on the page, in English: its drawn keyboard
  // at every width before and after a key is chosen; then, with the key
  // chosen and at 1200 px, the wheel over its controls, a choice in each
  // drop-down, a click on each slider's thumb, a drag of it away and back
  // and presses on its track;
  // then the same in each part shown on a selection, its ticks and its
  // dragged numbers; then the clicks that bring a prompt or take a line
  // away; last, a click on each switch, check box and chip.
  void checkTheHand(const page_test::ZuviDevice& device) {
    AppLocale::setLocate(std::nullopt);
    useTheme(false);
    for (const QString& fault : hand_checks::keyboardFollowsTheWidth(frame->pageElement(), [&](int width) {
           resizeWindow(width);
         }))
      ADD_FAILURE() << fault.toStdString();
    resizeWindow(1200);
    const auto records = [&] {
      // Every write asked for so far has gone out (those waiting in a page's
      // writer too), and is in once the device answers a later read.
      program_test::await(page_test::writersAskedSoFar(device));
      program_test::await(device.get_device_info());
      return model(0).records();
    };
    for (const QString& fault : hand_checks::wheelPassesOver(frame->pageElement(), records))
      ADD_FAILURE() << fault.toStdString();
    for (const QString& fault : hand_checks::choicesKeepPlace(frame->pageElement()))
      ADD_FAILURE() << fault.toStdString();
    for (const QString& fault : hand_checks::thumbClicksMoveNothing(frame->pageElement(), records))
      ADD_FAILURE() << fault.toStdString();
    for (const QString& fault : hand_checks::dragsBackChangeNothing(frame->pageElement(), records))
      ADD_FAILURE() << fault.toStdString();
    for (const QString& fault : hand_checks::fieldsLeftUntypedWriteNothing(frame->pageElement(), records))
      ADD_FAILURE() << fault.toStdString();
    const auto writesOf = [&](hand_checks::Records::key_type key) {
      return model(0).record_writes(key.first, key.second);
    };
    for (const QString& fault : hand_checks::trackPressesBringTheThumb(frame->pageElement(), records, writesOf))
      ADD_FAILURE() << fault.toStdString();
    checkTheFields(records);
    for (const Selection& selection : kSelections) {
      if (selection.page != GetParam().page) continue;
      selection.select(frame->pageElement());
      settle();
      auto* part = page_test::find(frame->pageElement(), QString::fromLatin1(selection.part));
      ASSERT_NE(part, nullptr) << selection.part;
      const auto inPart = [&](const QString& fault) {
        ADD_FAILURE() << selection.part << ": " << fault.toStdString();
      };
      for (const QString& fault : hand_checks::wheelPassesOver(part, records)) inPart(fault);
      for (const QString& fault : hand_checks::fieldsLeftUntypedWriteNothing(part, records)) inPart(fault);
      // Ticks first: a choice of another type may take the tick away.
      for (const QString& fault : hand_checks::ticksKeepPlace(part)) inPart(fault);
      for (const QString& fault : hand_checks::choicesKeepPlace(part)) inPart(fault);
      for (const QString& fault : hand_checks::thumbClicksMoveNothing(part, records)) inPart(fault);
      for (const QString& fault : hand_checks::dragsBackChangeNothing(part, records)) inPart(fault);
      for (const QString& fault : hand_checks::trackPressesBringTheThumb(part, records, writesOf)) inPart(fault);
      for (const QString& fault : hand_checks::dragsStartFromTheTypedNumber(part)) inPart(fault);
    }
    for (const QuietClick& quiet : kQuietClicks) {
      if (quiet.page != GetParam().page) continue;
      QWidget* page = frame->pageElement();
      if (quiet.prepare) quiet.prepare(page);
      settle();
      const auto [target, at] = quiet.target(page);
      for (const QString& fault :
           hand_checks::clickMovesNothing(page, target, at, [&] { return quiet.brought(page); }))
        ADD_FAILURE() << fault.toStdString();
    }
    for (const QString& fault : hand_checks::switchClicksKeepPlace(frame->pageElement(), records))
      ADD_FAILURE() << fault.toStdString();
    const auto resizeTo = [&](QSize size) {
      window()->resize(size);
      settle();
    };
    for (const QString& fault :
         hand_checks::dialogsFollowTheWindow(frame->pageElement(), resizeTo, [&] { records(); }))
      ADD_FAILURE() << fault.toStdString();
    for (const QString& fault : hand_checks::confirmingAsItStandsWritesNothing(frame->pageElement(), records))
      ADD_FAILURE() << fault.toStdString();
  }

  // What the fields of the page and of the part a selection shows take, how
  // wide its numbers are, and what leaving the page does with an edit still
  // in a field. The page is shown anew afterwards, without the part.
  void checkTheFields(const std::function<hand_checks::Records()>& records) {
    const auto showPart = [&] {
      for (const Selection& selection : kSelections)
        if (selection.page == GetParam().page && !page_test::find(frame->pageElement(), selection.part)) {
          selection.select(frame->pageElement());
          settle();
        }
    };
    const auto openAgain = [&](bool withPart) -> QWidget* {
      frame->showPage(GetParam().page);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // Loaded, and so is any part that reads on its own (the script editor).
      if (!processUntil([&] {
            auto* page = dynamic_cast<DevicePage*>(frame->pageElement());
            return (!page || page->state() != DevicePage::State::loading) &&
                   !page_test::visibleTexts(frame->pageElement()).contains(AppL10n::of().loading());
          }))
        return nullptr;
      settle();
      if (withPart) showPart();
      return frame->pageElement();
    };
    const hand_checks::Reopen reopen = [&] { return openAgain(true); };
    showPart();
    for (const QString& fault : hand_checks::numbersShowTheirEndsWhole(frame->pageElement()))
      ADD_FAILURE() << fault.toStdString();
    for (const QString& fault : hand_checks::refusedKeysChangeNothing(frame->pageElement(), records))
      ADD_FAILURE() << fault.toStdString();
    for (const QString& fault : hand_checks::typedPastTheirRoom(frame->pageElement(), records, reopen))
      ADD_FAILURE() << fault.toStdString();
    for (const QString& fault : hand_checks::leavingAsksOrWrites(frame, records, reopen))
      ADD_FAILURE() << fault.toStdString();
    openAgain(false);
  }

  ConfigurationFrame* frame = nullptr;
  // Each finding once, with the views it shows in, in the order found.
  std::map<QString, QStringList> findings;
  std::vector<QString> order;
};

TEST_P(LayoutAudit, ShowsEveryKeyLabelAndControlWhole) {
  const PageOfProduct& c = GetParam();
  const QString page = pageClassName(c.page);
  AppSettings::devMode = developerPage(c.page);
  show(new QWidget);  // the start screen, which the frame covers
  const page_test::ZuviDevice device = plug(c.product).front();
  frame = page_test::openFrame(device, c.page);
  ASSERT_NE(frame, nullptr);
  if (auto* loading = dynamic_cast<DevicePage*>(frame->pageElement())) {
    ASSERT_TRUE(processUntil([&] { return loading->state() != DevicePage::State::loading; }));
  }
  QDir(QStringLiteral(ZUVI_PAGES_SCREENSHOT_DIR)).mkpath(QStringLiteral("layout_audit"));

  auditViews(page);
  checkNarrowsInOneStep();
  for (const Panel& panel : kPanels) {
    if (panel.page != c.page) continue;
    auto* button = page_test::find<QAbstractButton>(frame->pageElement(), QString::fromLatin1(panel.button));
    ASSERT_NE(button, nullptr) << panel.button;
    QTest::mouseClick(button, Qt::LeftButton);
    auditViews(page + QLatin1Char('-') + QString::fromLatin1(panel.name));
  }
  checkTheHand(device);
  std::vector<const OpenFinding*> seen;
  for (const QString& line : order) {
    const std::string where = line.toStdString() + "\n  in " + findings[line].join(QStringLiteral(", ")).toStdString();
    const auto open = std::find_if(std::begin(kOpenFindings), std::end(kOpenFindings),
                                   [&](const OpenFinding& o) { return isOpen(o, c, line); });
    if (open == std::end(kOpenFindings)) {
      ADD_FAILURE() << where;
      continue;
    }
    seen.push_back(open);
    RecordProperty("open finding", where);
  }
  for (const OpenFinding& open : kOpenFindings) {
    if (open.product == c.product && open.page == c.page) {
      EXPECT_NE(std::find(seen.begin(), seen.end(), &open), seen.end())
          << open.widget << " " << open.problem << ": no longer found, take it off the open findings";
    }
  }
}

// A language picked while a page is open reaches every text of it: the page
// then shows what it shows when opened in that language.
TEST_P(LayoutAudit, FollowsALanguagePickedWhileItIsOpen) {
  const PageOfProduct& c = GetParam();
  AppSettings::devMode = developerPage(c.page);
  show(new QWidget);
  window()->resize(1200, 800);
  const auto device = plug(c.product).front();
  const auto openPage = [&] {
    frame = page_test::openFrame(device, c.page);
    if (!frame) return false;
    auto* loading = dynamic_cast<DevicePage*>(frame->pageElement());
    const bool loaded = !loading || processUntil([&] { return loading->state() != DevicePage::State::loading; });
    settle();
    return loaded;
  };
  // The words the page shows, once no part of it is still loading (a part
  // may read its own content after the page has loaded: the script editor)
  // and a second look finds the same. Numbers say nothing of the language
  // and some follow the device (a live sensor reading): each stands as "#",
  // and a text of no letter is left out.
  const auto textsOfPage = [&] {
    const auto words = [&] {
      static const QRegularExpression number(QStringLiteral("\\d+"));
      QStringList texts = page_test::visibleTexts(frame->pageElement());
      texts.removeIf([](const QString& text) {
        return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
      });
      texts.replaceInStrings(number, QStringLiteral("#"));
      texts.sort();
      return texts;
    };
    QStringList last = words();
    processUntil([&] {
      settle();
      QStringList now = words();
      const bool same = now == last && !now.contains(AppL10n::of().loading());
      last = std::move(now);
      return same;
    });
    return last;
  };
  ASSERT_TRUE(openPage());
  AppLocale::setLocate(QLocale(QStringLiteral("ru")));
  settle();
  const QStringList switched = textsOfPage();
  frame->leave();
  ASSERT_TRUE(processUntil([&] { return ConfigurationFrame::current() == nullptr; }));
  ASSERT_TRUE(openPage());
  const QStringList opened = textsOfPage();
  AppLocale::setLocate(std::nullopt);
  EXPECT_EQ(switched.join(QStringLiteral(" | ")).toStdString(), opened.join(QStringLiteral(" | ")).toStdString());
}

INSTANTIATE_TEST_SUITE_P(PagesOfProducts, LayoutAudit, ::testing::ValuesIn(pagesOfProducts()),
                         [](const ::testing::TestParamInfo<PageOfProduct>& info) {
                           return info.param.product + "_" + pageClassName(info.param.page).toStdString();
                         });

}  // namespace
