/*
 * Builds the editor for the selected element, with controls picked by the argument list of its
 * type. A control writes straight into the element and then calls changed(). In the other
 * direction, a notice from the selected state queues a refresh, which either updates the existing
 * controls or builds a new column when a different set of controls is needed. Each builder
 * therefore pairs its control with a callback given to follow(), which reads the element afresh.
 */
#include "pages/lcd_screen/lcd_data_configuration.hpp"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtMath>
#include <memory>
#include <utility>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/img_codec/color_converter.hpp"
#include "pages/lcd_screen/device_key_field.hpp"
#include "pages/lcd_screen/draggable_number.hpp"
#include "pages/lcd_screen/lcd_draw_data_types.hpp"
#include "pages/lcd_screen/lcd_screen_model.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/color_picker/color_picker.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/common/profile_button.hpp"
#include "widgets/common/text_input_filter.hpp"
#include "widgets/image_list/image_list.hpp"
#include "widgets/page/page_scroll_area.hpp"

namespace {

namespace el = lcd_elements;
using lcd_screen::LcdDrawData;

constexpr int kColumnWidth = 360;
constexpr int kChoiceWidth = 200;
constexpr int kTextLines = 5;

// The info bytes as each view reads them; the views overlap.
std::optional<zuvi::api::zuvi_device::structures::LCDWidget> widgetView(const LcdDrawData& element) {
  const auto info = element.info();
  return info ? info->lcd_widget() : std::nullopt;
}
std::optional<zuvi::api::zuvi_device::structures::LCDFont> fontView(const LcdDrawData& element) {
  const auto info = element.info();
  return info ? info->lcd_font() : std::nullopt;
}
std::optional<zuvi::api::zuvi_device::structures::LCDFill> fillView(const LcdDrawData& element) {
  const auto info = element.info();
  return info ? info->lcd_fill() : std::nullopt;
}

// Gives 0 when the element has no info or no widget view. Image elements keep their picture index
// in the same number, so buildImageList() reads it here too.
int widgetNumber(const LcdDrawData& element) {
  const auto widget = widgetView(element);
  return widget ? widget->num().value_or(0) : 0;
}

QWidget* fixedWidth(QWidget* widget, int width) {
  widget->setFixedWidth(width);
  return widget;
}

// A drop-down takes the column's width, and never less than the usual
// 200 px: the longest names (Russian ones) need more than 200 px to read whole.
QWidget* choiceWidth(QWidget* dropdown) {
  dropdown->setMinimumWidth(kChoiceWidth);
  return dropdown;
}

// The text of a text element: each keystroke lands in the element, and an
// edit is handed on once the field loses the focus. It is as high as
// kTextLines lines of the font it shows with.
class ElementText : public QPlainTextEdit {
 public:
  explicit ElementText(std::function<void()> onDone) : onDone_(std::move(onDone)) {
    // The outline around it is its frame.
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(ui::kSpaceS);
    fitLines();
  }

  // Shows the element's text, which is no edit of the user's.
  void fill(const QString& text) {
    // Blocking the signals keeps textChanged from firing, so filling the field does not write the
    // text back into the element.
    const QSignalBlocker quiet(this);
    setPlainText(text);
    handedOn_ = text;
  }

 protected:
  // Only a text that differs from the one filled in or handed on last is an
  // edit: typing that came back to it is none.
  void focusOutEvent(QFocusEvent* event) override {
    QPlainTextEdit::focusOutEvent(event);
    if (toPlainText() == handedOn_) return;
    // The text is remembered before onDone_ runs, so losing the focus again without further typing
    // reports nothing.
    handedOn_ = toPlainText();
    onDone_();
  }
  // The window's font reaches the field only once the column stands in it.
  void changeEvent(QEvent* event) override {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitLines();
  }

 private:
  // A line takes its font's spacing rounded up, and the edit scrolls once
  // the last line reaches the pixel above the bottom margin.
  void fitLines() {
    const int line = qCeil(QFontMetricsF(font()).lineSpacing());
    // With a line spacing of 16.4 and a margin of 8, a line counts as 17 and the height is 5 * 17
    // + 2 * 8 + 1 = 102.
    setFixedHeight(kTextLines * line + 2 * qCeil(document()->documentMargin()) + 1);
  }

  std::function<void()> onDone_;
  QString handedOn_;
};

}  // namespace

LcdDataConfiguration::LcdDataConfiguration(DeviceConfiguration& config, const std::vector<KeyInfo>& keys,
                                           StateData<LcdDrawData>& selected, OnElementChanged onElementChanged,
                                           QWidget* parent)
    : QWidget(parent), config_(config), keys_(keys), selected_(selected),
      onElementChanged_(std::move(onElementChanged)), scroll_(newPageScrollArea()) {
  setObjectName(QStringLiteral("lcdDataConfiguration"));
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll_);
  // No call is wanted on registration, since the constructor ends with a direct refresh() that
  // builds the first column without waiting for the event loop.
  listener_ = selected_.listen([this](const auto&) { scheduleRefresh(); }, /*invokeNow=*/false);
  if (auto* scope = L10nScope::current())
    connect(scope, &L10nScope::changed, this, [this] {
      // Refreshers update values but not labels. Dropping the shape forces refresh() to build the
      // whole column again, with its texts in the new language.
      shape_.reset();
      scheduleRefresh();
    });
  refresh();
}

LcdDataConfiguration::~LcdDataConfiguration() {
  listener_->cancel();
  // A field that loses the focus while the editor goes reports nothing.
  stopReporting();
}

// Calling an empty std::function throws, so whatever invokes onElementChanged_ has to test it
// first.
void LcdDataConfiguration::stopReporting() { onElementChanged_ = nullptr; }

void LcdDataConfiguration::scheduleRefresh() {
  // From the event loop: a control whose change caused it may still be
  // busy with its own signal.
  if (refreshPending_) return;
  // Several changes before the event loop runs lead to a single refresh. The flag is cleared
  // before refresh() starts, so a change made during the refresh can queue another. With this as
  // the context object, a queued call is dropped when the editor is destroyed.
  refreshPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        refreshPending_ = false;
        refresh();
      },
      Qt::QueuedConnection);
}

void LcdDataConfiguration::refresh() {
  const auto& element = selected_.value();
  if (!element) return;  // the page puts the editor away
  // sameShape() dereferences shape_, so the test for a value has to come first; it is empty before
  // the first build and after a language change.
  if (shape_ && sameShape(shapeOf(*element))) {
    for (const auto& follow : refreshers_) follow();
    return;
  }
  buildConfig(*element);
}

// Sums up what decides which controls exist. Changing the event from 0 to 2 turns the key field on
// and so calls for a rebuild, while going from 2 to 3 only needs the refreshers. A condition that
// adds or removes a control in buildOptionByArg() has to be mirrored here, or the column would
// keep its old set of controls.
LcdDataConfiguration::Shape LcdDataConfiguration::shapeOf(const LcdDrawData& element) const {
  const int type = element.type_().value_or(0);
  const QStringList args = LcdDrawDataTypes::arguments(type);
  const auto has = [&args](const char* name) { return args.contains(QLatin1String(name)); };
  return {element, type, has(el::kEvent) && element.key_event().value_or(0) != 0,
          (has(el::kWidgetMix) || has(el::kFontMix)) && lcd_screen::hasBackground(element)};
}

bool LcdDataConfiguration::sameShape(const Shape& shape) const {
  // Another element of the same type still counts as a different shape, because the controls'
  // callbacks captured the element they were built for.
  return lcd_screen::sameElement(shape.element, shape_->element) && shape.type == shape_->type &&
         shape.keyField == shape_->keyField && shape.background == shape_->background;
}

void LcdDataConfiguration::buildConfig(const LcdDrawData& element) {
  // The refreshers hold bare pointers into the old column, which setWidget() deletes below; one
  // left over would touch destroyed controls.
  refreshers_.clear();
  shape_ = shapeOf(element);
  arguments_ = LcdDrawDataTypes::arguments(shape_->type);
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("lcdElementColumn"));
  column->setMaximumWidth(kColumnWidth);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, ui::kSpaceM, 0, ui::kSpaceM);
  layout->setSpacing(ui::kSpaceM);
  layout->addWidget(buildFnLayers(element));
  layout->addWidget(buildTypeList(element));
  // The controls stand in the order of the argument list, below the layer buttons and the type,
  // which do not depend on it.
  for (const QString& argument : arguments_) buildOptionByArg(layout, argument, element);
  layout->addStretch(1);
  // The new column stands where the old one was scrolled to: a choice that
  // rebuilds it moves nothing under the pointer.
  const int scrolled = scroll_->verticalScrollBar()->value();
  scroll_->setWidget(column);
  // The scroll bar limits the value to its range, so a new column too short for the old position
  // ends up at its own end.
  scroll_->verticalScrollBar()->setValue(scrolled);
  ++builds_;
}

QWidget* LcdDataConfiguration::buildFnLayers(const LcdDrawData& element) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("fnLayers"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(ui::kSpaceXs);
  // A device that gives no layer count gets no buttons, just an empty row.
  const int layers = config_.fnLayerCount().value_or(0);
  for (int layer = 0; layer < layers; ++layer) {
    const auto lit = [element, layer] { return !lcd_screen::maskedOn(element.fn_mask().value_or(0), layer); };
    auto* button = new ProfileButton(QStringLiteral("Fn %1").arg(layer), lit(), [this, element, layer] {
      // The mask is read at the moment of the click and not when the button was built, so
      // switching off layer 0 and then layer 1 keeps both changes.
      element.fn_mask(lcd_screen::toggled(element.fn_mask().value_or(0), layer));
      changed(element, true);
    });
    button->setObjectName(QStringLiteral("fnLayer%1").arg(layer));
    layout->addWidget(button);
    follow([button, lit] { button->setSelected(lit()); });
  }
  layout->addStretch(1);
  return row;
}

QWidget* LcdDataConfiguration::buildTypeList(const LcdDrawData& element) {
  auto* types = new DropDownSingleSelection(
      AppL10n::of().type(), element.type_().value_or(0),
      [this, element](int type) {
        element.type_(std::uint8_t(type));
        // A press counter starts with a set number of digits. It is written after the type but
        // before changed(), so a single report covers both.
        if (type == el::kPressCounter)
          if (const auto font = fontView(element)) font->dig(std::uint8_t(el::kCounterDigits));
        changed(element, true);
      },
      LcdDrawDataTypes::choices(AppL10n::of()));
  types->setObjectName(QStringLiteral("elementType"));
  follow([types, element] { types->setValue(element.type_().value_or(0)); });
  return choiceWidth(types);
}

// Adds the controls for one argument, and nothing for an argument it does not know. One argument
// may bring two controls: the digit argument adds a key field and a digit count, and the mix
// arguments add a check box and, with a background, its colour.
void LcdDataConfiguration::buildOptionByArg(QVBoxLayout* column, const QString& argument, const LcdDrawData& element) {
  const AppL10n l10n = AppL10n::of();
  const auto is = [&argument](const char* name) { return argument == QLatin1String(name); };
  if (is(el::kXy)) {
    column->addWidget(buildPosition(element));
  } else if (is(el::kEvent)) {
    auto* event = new DropDownSingleSelection(
        l10n.event_type(), element.key_event().value_or(0),
        [this, element](int value) {
          element.key_event(std::uint8_t(value));
          changed(element, true);
        },
        el::eventChoices(l10n));
    event->setObjectName(QStringLiteral("eventType"));
    follow([event, element] { event->setValue(element.key_event().value_or(0)); });
    column->addWidget(choiceWidth(event));
    // Event 0 needs no key, so the field is left out. shapeOf() tests the same condition, which is
    // what makes the field come and go as the event changes.
    if (element.key_event().value_or(0) != 0) column->addWidget(buildKeyField(l10n.event_key_id(), element));
  } else if (is(el::kColor) || is(el::kTextColor)) {
    // Both arguments edit the same stored colour and differ only in the label; the last parameter
    // would choose the background colour instead.
    column->addWidget(buildColor(is(el::kColor) ? l10n.color() : l10n.text_color(), element, false));
  } else if (is(el::kWidgetIndex)) {
    auto* widget = new DropDownSingleSelection(
        l10n.type(), widgetNumber(element),
        [this, element](int number) {
          if (const auto info = widgetView(element)) info->num(std::uint8_t(number));
          changed(element, true);
        },
        el::widgetChoices(l10n));
    widget->setObjectName(QStringLiteral("widgetType"));
    follow([widget, element] { widget->setValue(widgetNumber(element)); });
    column->addWidget(choiceWidth(widget));
  } else if (is(el::kDigit)) {
    column->addWidget(buildKeyField(l10n.key(), element));
    const auto digitsOf = [element] {
      const auto font = fontView(element);
      return font ? font->dig().value_or(0) : 0;
    };
    auto* digits = new NumberOptions(
        digitsOf(), l10n.digits(),
        [this, element](std::int64_t value) {
          if (const auto font = fontView(element)) font->dig(std::uint8_t(value));
          // Typed numbers and text pass false here, as a typed position does; picks, toggles and
          // drags pass true.
          changed(element, false);
        },
        {0, 255});
    digits->setObjectName(QStringLiteral("digits"));
    follow([digits, digitsOf] { digits->setValue(digitsOf()); });
    column->addWidget(fixedWidth(digits, kChoiceWidth));
  } else if (is(el::kWidgetMix) || is(el::kFontMix)) {
    column->addWidget(buildBackground(element));
    // The background colour has a picker only while a background is on, matching the background
    // flag in shapeOf().
    if (lcd_screen::hasBackground(element)) column->addWidget(buildColor(l10n.color(), element, true));
  } else if (is(el::kAssetIndex)) {
    // As wide as the column, which a narrow window makes narrower.
    if (QWidget* images = buildImageList(element)) column->addWidget(images);
  } else if (is(el::kWidth) || is(el::kHeight)) {
    const bool width = is(el::kWidth);
    // One branch serves both sizes, with the flag choosing which number is read and written. An
    // element without a fill view shows 0.
    const auto sizeOf = [element, width] {
      const auto fill = fillView(element);
      return fill ? (width ? fill->width() : fill->height()).value_or(0) : 0;
    };
    auto* size = new NumberOptions(
        sizeOf(), width ? l10n.width() : l10n.height(),
        [this, element, width](std::int64_t value) {
          if (const auto fill = fillView(element)) width ? fill->width(std::uint16_t(value)) : fill->height(std::uint16_t(value));
          changed(element, false);
        },
        {0, 65535});
    // The field's range of 0 to 65535 is what the casts to 16 bits above rely on: a typed number
    // arrives in the element unchanged.
    size->setObjectName(width ? QStringLiteral("fillWidth") : QStringLiteral("fillHeight"));
    follow([size, sizeOf] { size->setValue(sizeOf()); });
    column->addWidget(fixedWidth(size, kChoiceWidth));
  } else if (is(el::kStr)) {
    column->addWidget(buildText(element));
  }
}

QWidget* LcdDataConfiguration::buildPosition(const LcdDrawData& element) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(ui::kSpaceXs);
  auto* title = new QLabel(AppL10n::of().position());
  title->setTextFormat(Qt::PlainText);
  layout->addWidget(title);
  auto* row = new QHBoxLayout;
  row->setSpacing(ui::kSpaceM);
  // Makes one coordinate's field. The captured flag picks site_x or site_y for reading and for
  // writing, so the two fields cannot drift apart in behaviour.
  const auto number = [this, element, row](const char* name, bool x) {
    const auto read = [element, x] { return int((x ? element.site_x() : element.site_y()).value_or(0)); };
    auto* field = new DraggableNumber(QString::fromLatin1(name), read(), [this, element, x](int value, bool dragged) {
      x ? element.site_x(std::int16_t(value)) : element.site_y(std::int16_t(value));
      // Passes on whether the value came from a drag or from typing, as DraggableNumber reports
      // it.
      changed(element, dragged);
    });
    field->setObjectName(x ? QStringLiteral("positionX") : QStringLiteral("positionY"));
    follow([field, read] { field->setValue(read()); });
    row->addWidget(field);
  };
  number("X", true);
  number("Y", false);
  row->addStretch(1);
  layout->addLayout(row);
  return box;
}

// Used for the key of an event and for the key of a digit element; both are stored in key_num.
QWidget* LcdDataConfiguration::buildKeyField(const QString& label, const LcdDrawData& element) {
  auto* key = new DeviceKeyField(label, config_, keys_, element.key_num().value_or(0), [this, element](int picked) {
    element.key_num(std::uint8_t(picked));
    changed(element, true);
  });
  key->setObjectName(QStringLiteral("elementKey"));
  follow([key, element] { key->setKey(element.key_num().value_or(0)); });
  return fixedWidth(key, kChoiceWidth);
}

QWidget* LcdDataConfiguration::buildColor(const QString& label, const LcdDrawData& element, bool background) {
  const auto read = [element, background] { return int((background ? element.bg_color() : element.color()).value_or(0)); };
  // The slot keeps the picker's place in the column, so that the picker can be replaced without
  // building the column again.
  auto* slot = new QWidget;
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  const auto make = [this, label, element, background, read] {
    auto* picker = new ColorPicker(label, ColorConverter::fromRGB565(read()), /*showSwitch=*/false,
                                   [this, element, background](const QColor& color) {
                                     const auto value = std::uint16_t(ColorConverter::toRGB565(color));
                                     background ? element.bg_color(value) : element.color(value);
                                     changed(element, true);
                                   });
    picker->setObjectName(background ? QStringLiteral("backgroundColor") : QStringLiteral("elementColor"));
    // The screen's colours have 16 bits: the field shows the one stored.
    picker->setStoredAs(
        [](const QColor& color) { return ColorConverter::fromRGB565(ColorConverter::toRGB565(color)); });
    return picker;
  };
  // The pointer is shared because the refresher must find the current picker after earlier ones
  // have been replaced.
  auto picker = std::make_shared<ColorPicker*>(make());
  layout->addWidget(*picker);
  // A picker keeps the colour it started with: another colour needs a new one.
  follow([layout, make, read, picker] {
    // The comparison is made in the stored 16-bit form. A colour the user just picked equals the
    // one written to the element, so that picker stays; only a change from elsewhere replaces it.
    if (ColorConverter::toRGB565((*picker)->color()) == read()) return;
    // The old picker is deleted at once. That depends on refreshers running from the event loop,
    // as scheduleRefresh() arranges, and not inside the picker's own signal.
    delete *picker;
    layout->addWidget(*picker = make());
  });
  return fixedWidth(slot, kChoiceWidth);
}

QWidget* LcdDataConfiguration::buildBackground(const LcdDrawData& element) {
  auto* box = new QCheckBox(AppL10n::of().background());
  box->setObjectName(QStringLiteral("background"));
  box->setChecked(lcd_screen::hasBackground(element));
  connect(box, &QCheckBox::toggled, this, [this, element](bool on) {
    lcd_screen::setBackground(element, on);
    changed(element, true);
  });
  follow([box, element] {
    // Without the blocker, setChecked() would emit toggled, and following the element would count
    // as an edit by the user.
    const QSignalBlocker quiet(box);
    box->setChecked(lcd_screen::hasBackground(element));
  });
  return box;
}

QWidget* LcdDataConfiguration::buildImageList(const LcdDrawData& element) {
  const int type = element.type_().value_or(0);
  // Other types have no picture store to choose from; the caller tests for null and adds nothing.
  if (type != el::kBuiltInImage && type != el::kCustomImage) return nullptr;
  const auto store = type == el::kBuiltInImage ? ImageListStorageIndex::builtin : ImageListStorageIndex::user;
  auto* slot = new QWidget;
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  const auto make = [this, element, store] {
    auto* list = new ImageList(config_.imageStores().store(store), noStoreWrites_, /*showStorageInfo=*/false, {},
                               [this, element](int index, const ImagePack&) {
                                 if (const auto info = widgetView(element)) info->num(std::uint8_t(index));
                                 changed(element, true);
                               },
                               widgetNumber(element));
    list->setObjectName(QStringLiteral("imageList"));
    return list;
  };
  // The list marks the picture it was made with.
  auto list = std::make_shared<ImageList*>(make());
  // Remembers which picture the current list was made with. If picture 1 is marked and the user
  // picks 3, the next refresh finds 3 against 1 and puts in a new list with 3 marked.
  auto shown = std::make_shared<int>(widgetNumber(element));
  layout->addWidget(*list);
  follow([layout, make, list, shown, element] {
    if (widgetNumber(element) == *shown) return;
    *shown = widgetNumber(element);
    delete *list;
    layout->addWidget(*list = make());
  });
  return slot;
}

// Text takes two steps: textChanged writes each edit into the element, and changed() follows only
// when the field loses the focus with a different text.
QWidget* LcdDataConfiguration::buildText(const LcdDrawData& element) {
  const auto textOf = [element] { return QString::fromStdString(element.str().value_or(std::string())); };
  auto* text = new ElementText([this, element] { changed(element, false); });
  text->setObjectName(QStringLiteral("elementText"));
  text->fill(textOf());
  text->setTabChangesFocus(true);
  // The field takes no more than the element holds, as the text slots do.
  installFilters(text, {acceptWhen([element](const QString& edited) {
                   // The edited text is tried on a deep clone, so a text that is refused leaves
                   // the real element as it was.
                   return element.deep_clone().str(edited.toStdString()).has_value();
                 })});
  connect(text, &QPlainTextEdit::textChanged, this,
          [text, element] { element.str(text->toPlainText().toStdString()); });
  auto* field = new OutlinedField(AppL10n::of().texts(), text);
  follow([text, textOf] {
    // A focused field is left alone, since filling it would reset the cursor in the middle of
    // typing. An equal text is skipped too, which leaves the text last handed on as it was and
    // keeps a pending edit reportable.
    if (text->hasFocus() || text->toPlainText() == textOf()) return;
    text->fill(textOf());
  });
  return field;
}
