#include "support/emulated_firmware/screen_drawing.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace zuvi::testing {

namespace {

// An element as the firmware stores it.
constexpr std::size_t kTypeAt = 0;
constexpr std::size_t kKeyAt = 1;
constexpr std::size_t kEventAt = 2;
constexpr std::size_t kMaskAt = 3;
constexpr std::size_t kInfoAt = 4;  // size / number, mixing, digits; or width and height
constexpr std::size_t kXAt = 8;
constexpr std::size_t kYAt = 10;
constexpr std::size_t kColorAt = 12;
constexpr std::size_t kBackgroundAt = 14;
constexpr std::size_t kTextAt = 20;

enum ElementType : std::uint8_t {
  kFill = 1,
  kWidget = 2,
  kCounter = 3,
  kText = 4,
  kBuiltInPicture = 6,
  kUserPicture = 7,
  kClearScreen = 255,
};
constexpr std::uint8_t kWhilePressed = 1;
constexpr std::uint8_t kWhileReleased = 2;

// A widget's box, and the digits a counter shows at most.
constexpr int kWidgetWidth = 48;
constexpr int kWidgetHeight = 16;
constexpr int kMaxDigits = 10;

// The block font: 3 x 5 dots a glyph, a row of three bits each (the high
// bit on the left), drawn in cells of 4 x 6 dots.
using Glyph = std::array<std::uint8_t, 5>;
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
constexpr int kCellWidth = 4;
constexpr int kCellHeight = 6;

Glyph glyph_of(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case '0': return {7, 5, 5, 5, 7};
    case '1': return {2, 6, 2, 2, 7};
    case '2': return {7, 1, 7, 4, 7};
    case '3': return {7, 1, 7, 1, 7};
    case '4': return {5, 5, 7, 1, 1};
    case '5': return {7, 4, 7, 1, 7};
    case '6': return {7, 4, 7, 5, 7};
    case '7': return {7, 1, 1, 2, 2};
    case '8': return {7, 5, 7, 5, 7};
    case '9': return {7, 5, 7, 1, 7};
    case 'A': return {2, 5, 7, 5, 5};
    case 'B': return {6, 5, 6, 5, 6};
    case 'C': return {3, 4, 4, 4, 3};
    case 'D': return {6, 5, 5, 5, 6};
    case 'E': return {7, 4, 6, 4, 7};
    case 'F': return {7, 4, 6, 4, 4};
    case 'G': return {3, 4, 5, 5, 3};
    case 'H': return {5, 5, 7, 5, 5};
    case 'I': return {7, 2, 2, 2, 7};
    case 'J': return {1, 1, 1, 5, 2};
    case 'K': return {5, 5, 6, 5, 5};
    case 'L': return {4, 4, 4, 4, 7};
    case 'M': return {5, 7, 7, 5, 5};
    case 'N': return {6, 5, 5, 5, 5};
    case 'O': return {2, 5, 5, 5, 2};
    case 'P': return {6, 5, 6, 4, 4};
    case 'Q': return {2, 5, 5, 6, 3};
    case 'R': return {6, 5, 6, 5, 5};
    case 'S': return {3, 4, 2, 1, 6};
    case 'T': return {7, 2, 2, 2, 2};
    case 'U': return {5, 5, 5, 5, 7};
    case 'V': return {5, 5, 5, 5, 2};
    case 'W': return {5, 5, 7, 7, 5};
    case 'X': return {5, 5, 2, 5, 5};
    case 'Y': return {5, 5, 2, 2, 2};
    case 'Z': return {7, 1, 2, 4, 7};
    case ' ': return {0, 0, 0, 0, 0};
    case '.': return {0, 0, 0, 0, 2};
    case ',': return {0, 0, 0, 2, 4};
    case ':': return {0, 2, 0, 2, 0};
    case '-': return {0, 0, 7, 0, 0};
    case '+': return {0, 2, 7, 2, 0};
    case '!': return {2, 2, 2, 0, 2};
    case '/': return {1, 1, 2, 4, 4};
    case '%': return {5, 1, 2, 4, 5};
    case '#': return {5, 7, 5, 7, 5};
    default: return {6, 1, 2, 0, 2};  // a question mark for what the font lacks
  }
}

std::uint16_t u16_at(const Bytes& bytes, std::size_t at) {
  return at + 1 < bytes.size() ? static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8) : 0;
}

std::uint32_t u32_at(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(u16_at(bytes, at)) | static_cast<std::uint32_t>(u16_at(bytes, at + 2)) << 16;
}

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width * height), 0) {}

  void fill(int x, int y, int w, int h, std::uint16_t color) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + w, width_), bottom = std::min(y + h, height_);
    for (int row = top; row < bottom; ++row)
      std::fill_n(pixels_.begin() + row * width_ + left, std::max(0, right - left), color);
  }
  void dot(int x, int y, std::uint16_t color) { fill(x, y, 1, 1, color); }
  void frame(int x, int y, int w, int h, std::uint16_t color) {
    fill(x, y, w, 1, color);
    fill(x, y + h - 1, w, 1, color);
    fill(x, y, 1, h, color);
    fill(x + w - 1, y, 1, h, color);
  }
  void clear() { std::fill(pixels_.begin(), pixels_.end(), 0); }

  Bytes bytes() const {
    Bytes out;
    out.reserve(pixels_.size() * 2);
    for (std::uint16_t pixel : pixels_) out.insert(out.end(), {std::uint8_t(pixel), std::uint8_t(pixel >> 8)});
    return out;
  }

 private:
  int width_, height_;
  std::vector<std::uint16_t> pixels_;
};

// A line of text in the block font, `scale` screen pixels a dot; with a
// background, its cells are filled first.
void draw_text(Canvas& canvas, int x, int y, const std::string& text, int scale, std::uint16_t color,
               const std::uint16_t* background) {
  if (background)
    canvas.fill(x, y, int(text.size()) * kCellWidth * scale, kCellHeight * scale, *background);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph glyph = glyph_of(text[i]);
    const int left = x + int(i) * kCellWidth * scale;
    for (int row = 0; row < kGlyphHeight; ++row)
      for (int column = 0; column < kGlyphWidth; ++column)
        if (glyph[std::size_t(row)] & (4 >> column))
          canvas.fill(left + column * scale, y + row * scale, scale, scale, color);
  }
}

// The font's scale for an element's size byte.
int text_scale(std::uint8_t size) { return std::clamp(size / 16, 1, 4); }

// The picture of a store at `index`: its records lie back to back, each a
// 12-byte head (type, frames, table entries, width, height, data length)
// and its data; a byte other than 1, 2 or 6 where a record would start ends
// the store. Only the first frame is drawn; a dot-matrix record is not.
void draw_picture(Canvas& canvas, int x, int y, const Bytes& store, std::uint8_t index) {
  std::size_t at = 0;
  for (std::uint8_t skipped = 0;; ++skipped) {
    if (at + 12 > store.size()) return;
    const std::uint8_t type = store[at];
    if (type != 1 && type != 2 && type != 6) return;
    if (skipped == index) break;
    at += 12 + u32_at(store, at + 8);
  }
  const std::uint16_t table_entries = store[at + 2];
  const int width = u16_at(store, at + 4), height = u16_at(store, at + 6);
  const std::size_t data = at + 12, end = std::min(store.size(), data + u32_at(store, at + 8));
  const std::size_t pixels = std::size_t(width) * std::size_t(height);
  std::size_t drawn = 0;
  const auto put = [&](std::uint16_t color) {
    if (drawn < pixels) canvas.dot(x + int(drawn % std::size_t(width)), y + int(drawn / std::size_t(width)), color);
    ++drawn;
  };
  if (store[at] == 2) {
    for (std::size_t p = data; p + 1 < end && drawn < pixels; p += 2) put(u16_at(store, p));
    return;
  }
  if (store[at] != 6) return;
  // A colour table, then the run-length codes of the frame: an entry, a
  // literal after 0xFE, a run of an entry after 0xFF, or the frame's end.
  std::size_t p = data;
  std::size_t entries = table_entries;
  if (entries == 0) {  // the frame's own table, after a pad byte at an even offset
    if ((p - data) % 2 == 0) ++p;
    if (p >= end) return;
    entries = store[p++];
  }
  const std::size_t table = p;
  p += entries * 2;
  const auto entry = [&](std::uint8_t i) { return i < entries ? u16_at(store, table + i * 2u) : std::uint16_t(0); };
  while (p < end && drawn < pixels) {
    const std::uint8_t code = store[p++];
    if (code < 0xFE) {
      put(entry(code));
    } else if (code == 0xFE) {
      put(u16_at(store, p));
      p += 2;
    } else {
      if (p >= end) return;
      const std::uint8_t count = store[p++];
      if (count == 0 || count == 2 || count == 3) return;
      if (p >= end) return;
      const std::uint16_t color = entry(store[p++]);
      for (int n = 0; n < count; ++n) put(color);
    }
  }
}

void draw_element(Canvas& canvas, const ScreenScene& scene, const Bytes& e) {
  if (e.size() < kTextAt) return;
  const std::uint8_t type = e[kTypeAt];
  if (type == kClearScreen) return canvas.clear();
  if ((e[kMaskAt] >> scene.fn_layer) & 1) return;
  const bool held = scene.key_held && scene.key_held(e[kKeyAt]);
  if ((e[kEventAt] == kWhilePressed && !held) || (e[kEventAt] == kWhileReleased && held)) return;
  const int x = static_cast<std::int16_t>(u16_at(e, kXAt)), y = static_cast<std::int16_t>(u16_at(e, kYAt));
  const std::uint16_t color = u16_at(e, kColorAt), background = u16_at(e, kBackgroundAt);
  // Texts, counters and widgets stand on their background colour when
  // their mixing byte is 0, otherwise over what lies beneath.
  const std::uint16_t* behind = e[kInfoAt + 1] == 0 ? &background : nullptr;
  switch (type) {
    case kFill: canvas.fill(x, y, u16_at(e, kInfoAt), u16_at(e, kInfoAt + 2), color); break;
    case kWidget:
      if (behind) canvas.fill(x, y, kWidgetWidth, kWidgetHeight, background);
      canvas.frame(x, y, kWidgetWidth, kWidgetHeight, color);
      draw_text(canvas, x + 4, y + 3, std::to_string(e[kInfoAt]), 2, color, nullptr);
      break;
    case kCounter:
      draw_text(canvas, x, y, std::string(std::size_t(std::min<int>(e[kInfoAt + 2], kMaxDigits)), '0'),
                text_scale(e[kInfoAt]), color, behind);
      break;
    case kText: {
      const auto text_end = std::find(e.begin() + kTextAt, e.end(), 0);
      draw_text(canvas, x, y, std::string(e.begin() + kTextAt, text_end), text_scale(e[kInfoAt]), color, behind);
      break;
    }
    case kBuiltInPicture:
    case kUserPicture:
      if (scene.image_store) draw_picture(canvas, x, y, scene.image_store(type == kBuiltInPicture ? 0 : 1), e[kInfoAt]);
      break;
    default: break;
  }
}

}  // namespace

Bytes draw_screen(const ScreenScene& scene) {
  Canvas canvas(scene.width, scene.height);
  for (const Bytes& element : scene.elements) draw_element(canvas, scene, element);
  return canvas.bytes();
}

}  // namespace zuvi::testing
