/*
 * Turns media-key numbers into names in the current language. One table, indexed by the number
 * minus one, drives all of it: its length sets the valid range, the number list counts up to that
 * length, and the pair list names each number through the same lookup. Only the numbers are kept
 * between calls; names are built anew from the l10n object passed in.
 */
#include "logic/keys/media_key.hpp"

#include <string_view>

namespace {

// The suffix separates keys that share one text: 9, 16 and 17 are all bass, followed by nothing, +
// and -.
struct MediaName {
  QString (AppL10nGetters::*getter)() const;
  std::u16string_view suffix;
};

using G = AppL10nGetters;

// Numbers 1 to 30 in order.
constexpr MediaName kMediaNames[] = {
    {&G::brightness, u"+"},     {&G::brightness, u"-"},   {&G::toggle_camera, {}},
    {&G::screen_record, {}},    {&G::game_bar, {}},       {&G::screenshot, {}},
    {&G::begin_streaming, {}},  {&G::mute, {}},           {&G::bass, {}},
    {&G::volume, u"+"},         {&G::volume, u"-"},       {&G::play_pause, {}},
    {&G::stop, {}},             {&G::previous_track, {}}, {&G::next_track, {}},
    {&G::bass, u"+"},           {&G::bass, u"-"},         {&G::treble, u"+"},
    {&G::treble, u"-"},         {&G::media_select, {}},   {&G::mail, {}},
    {&G::calculator, {}},       {&G::explorer, {}},       {&G::www_search, {}},
    {&G::www_home, {}},         {&G::www_back, {}},       {&G::www_forward, {}},
    {&G::www_stop, {}},         {&G::www_refresh, {}},    {&G::www_favorites, {}},
};
constexpr int kCount = int(std::size(kMediaNames));

}  // namespace

const QList<int>& MediaKey::keys() {
  static const QList<int> numbers = [] {
    QList<int> all;
    for (int number = 1; number <= kCount; ++number) all.append(number);
    return all;
  }();
  return numbers;
}

QString MediaKey::keyName(const AppL10n& l10n, int number) {
  // Must come before the table access: 0 and 31 stop here, while 10 reads entry 9, volume with +.
  if (number < 1 || number > kCount) return QStringLiteral("Media ") + QString::number(number);
  const MediaName& name = kMediaNames[number - 1];
  return (l10n.*name.getter)() + QStringView(name.suffix).toString();
}

QList<std::pair<int, QString>> MediaKey::getAllKeys(const AppL10n& l10n) {
  QList<std::pair<int, QString>> all;
  for (int number : keys()) all.append({number, keyName(l10n, number)});
  return all;
}
