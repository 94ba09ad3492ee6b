// Writes the fuzz targets' seed inputs into <corpus folder>/<target>/: real
// inputs of every parser, made from the emulated device's firmware (its
// records, its framing), its report descriptors and the program's own
// encoders. The output is the same on every run; the seeds are committed and
// written again with `scripts/fuzz --write-corpus`.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "logic/img_codec/image_assets_codec.hpp"
#include "logic/scripts/assembler.hpp"
#include "logic/scripts/script_buffer.hpp"
#include "services/settings/app_settings_vid_pids.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "support/emulated_firmware/emulated_firmware.hpp"
#include "support/emulated_hid/descriptors.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fw = zuvi::testing;
namespace fw_cmd = zuvi::testing::fw_cmd;

// Builds the seed inputs in memory and hands each to write(), which stores it under corpusRoot in
// its target's folder. main sets corpusRoot first, makes the device profiles and then calls the
// seed functions, which do not depend on each other. Each function follows the input layout of its
// target, leading selector bytes included, so a layout must change on both sides together. A
// failed write, encoding or assembly ends the run with exit code 1 and leaves the files written so
// far. Files are replaced by name; seeds with other names stay in the folder.
QString corpusRoot;

void write(const QString& target, const QString& name, const QByteArray& bytes) {
  const QString folder = corpusRoot + u'/' + target;
  // Creates missing parent folders too. Its result is not checked, since opening the file fails
  // when the folder is not there.
  QDir().mkpath(folder);
  QFile file(folder + u'/' + name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    // Goes to standard error because main has sent standard output to /dev/null.
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    std::exit(1);
  }
}

QByteArray qbytes(const Bytes& bytes) {
  // The explicit size keeps zero bytes inside the data.
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Joins byte lists into a new one. Inner braces hold literal bytes, so {{7}, still} is the single
// byte 7 followed by the record, not seven zeros.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// --- the report decoder: [control][length][report] per report -------------

Bytes decoderRecord(std::uint8_t control, const Bytes& report) {
  // The length goes out low byte first: 64 becomes 40 00 and 1024 becomes 00 04 in hex. Its two
  // bytes limit a report to 65535 bytes.
  const auto length = static_cast<std::uint16_t>(report.size());
  return cat({{control, std::uint8_t(length), std::uint8_t(length >> 8)}, report});
}

// A reply awaited by an armed request: every report of the message.
Bytes awaitedReply(std::uint8_t reportId, std::uint8_t cmd, std::uint8_t index, std::uint8_t status,
                   const Bytes& payload) {
  // frame() may split a long payload; each report then gets its own control and length bytes, in
  // sending order.
  Bytes out;
  for (const Bytes& report : fw::device_framing::frame(reportId, 0x13, cmd, index, status, payload))
    out = cat({out, decoderRecord(0x03, report)});
  return out;
}

// Tables are fetched with at() and records by plain index, so a profile used here must have that
// table and enough records in it.
void reportDecoderSeeds(const fw::DeviceProfile& keypad, const fw::DeviceProfile& board) {
  const QString target = QStringLiteral("report_decoder");
  write(target, "key_record_reply",
        qbytes(awaitedReply(0x21, fw_cmd::kKeys, 0, 0, keypad.tables.at(fw_cmd::kKeys).records[0])));
  // A text longer than one report: two reports, the first with status 1.
  write(target, "utf16_text_reply_in_two_reports",
        qbytes(awaitedReply(0x21, fw_cmd::kTexts, 0, 3, board.tables.at(fw_cmd::kTexts).records[0])));
  write(target, "system_info_reply_1024",
        qbytes(awaitedReply(0x22, fw_cmd::kSystemInfo, 0, 0, board.system_info)));
  write(target, "index_missing_reply", qbytes(awaitedReply(0x21, fw_cmd::kLeds, 9, 16, {})));
  // Two messages follow each other in one seed. Their control byte is 0x00, where the awaited
  // replies have 0x03.
  Bytes broadcasts;
  for (const Bytes& body : {Bytes{0x03, 0x02, 0x10, 0x07}, Bytes{0x05, 0x01, 0x80, 0x34, 0x12, 0x00}})
    for (const Bytes& report : fw::device_framing::frame(0x21, 0x00, 0xFF, 0, 0, body))
      broadcasts = cat({broadcasts, decoderRecord(0x00, report)});
  write(target, "broadcasts", qbytes(broadcasts));
  // The screen buffer: 64 bytes at offset 0 of a buffer resized first.
  Bytes frame(64);
  // Gives 0, 3, 6 up to 189, so all 64 values differ and none wraps.
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = std::uint8_t(i * 3);
  // Four zero bytes of offset come before the 64 bytes of data, which makes a payload of 68 bytes.
  Bytes screen;
  for (const Bytes& report : fw::device_framing::frame(0x21, 0x13, 0x25, 0, 0, cat({{0, 0, 0, 0}, frame})))
    screen = cat({screen, decoderRecord(0x08, report)});
  write(target, "screen_buffer", qbytes(screen));
}

// --- broadcast bodies --------------------------------------------------------

void broadcastSeeds() {
  // The target takes the whole file as one joined body, so no control bytes, lengths or report
  // framing go in, unlike the broadcasts of the report decoder.
  const QString target = QStringLiteral("broadcast");
  write(target, "fn_layer", qbytes({0x03, 0x01}));
  write(target, "key_press_release_time", qbytes({0x10, 0x05, 0x11, 0x05, 0x80, 0x34, 0x12, 0xC0, 1, 2, 3, 4, 0x00}));
  // The loop adds sixteen pairs, from 100, 1 to 115, 1. With the two leading bytes the block is 34
  // bytes long.
  Bytes levels = {0xE1, 33};
  for (int i = 0; i < 16; ++i) levels.insert(levels.end(), {std::uint8_t(100 + i), 0x01});
  write(target, "key_travel_batch", qbytes(cat({{0x04, 0x20}, levels})));
  write(target, "sized_item", qbytes({0xE0, 0x04, 0xAA, 0xBB, 0xCC, 0x02, 0x01}));
}

// --- records: [kind][parameter][record] ---------------------------------------

void recordSeeds(const fw::DeviceProfile& keypad, const fw::DeviceProfile& board, const fw::DeviceProfile& lcd) {
  const QString target = QStringLiteral("records");
  // Puts the two selector bytes in front, so the record itself starts at the third byte of the
  // file.
  auto record = [&](const QString& name, std::uint8_t kind, std::uint8_t parameter, const Bytes& bytes) {
    write(target, name, qbytes(cat({{kind, parameter}, bytes})));
  };
  // Texts with their encoding byte first, converted to UTF-16LE (parameter 1).
  const auto& keypadTexts = keypad.tables.at(fw_cmd::kTexts);
  // The encodings run parallel to the records, so both must use the same index; otherwise the text
  // would carry the wrong encoding byte.
  record("text_utf8", 0, 1, cat({{keypadTexts.encodings[0]}, keypadTexts.records[0]}));
  record("text_gb18030", 0, 2, cat({{keypadTexts.encodings[1]}, keypadTexts.records[1]}));
  const auto& names = board.tables.at(fw_cmd::kScriptNames);
  record("text_utf16", 0, 0, cat({{names.encodings[0]}, names.records[0]}));
  record("lcd_text_element", 1, 0, lcd.tables.at(fw_cmd::kLcdMain).records[1]);

  // Red reaches 11 * 20 = 220 and blue falls to 255 - 5 * 40 = 55, so no channel leaves the range
  // of a byte.
  const QImage stripes = [] {
    QImage image(12, 6, QImage::Format_RGBA8888);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 20, 0, 255 - y * 40));
    return image;
  }();
  const auto encoded = ImageAssetsCodec::encodeDisplayData(Picture::fromImage(stripes));
  if (!encoded) std::exit(1);
  const Bytes image = encoded->into_vec();
  // The second copy starts at offset image.size(), so it is found just by the length of the first.
  // The sixteen 0xFF bytes are filler behind the last record.
  record("image_store_two_records", 2, 0, cat({image, image, Bytes(16, 0xFF)}));

  // Legacy version 100 (parameter 50) and 130 (parameter 65), as the profiles.
  record("analog_v1_steps", 3, 50, keypad.tables.at(fw_cmd::kAnalogV1).records[0]);
  // The parameter is half the version: 130 / 2 = 65, as 100 / 2 = 50 above.
  record("analog_v1_level_bytes", 3, 65, lcd.tables.at(fw_cmd::kAnalogV1).records[0]);
  record("analog_v2", 3, 65, board.tables.at(fw_cmd::kAnalogV2).records[0]);

  record("key_record", 4, 1, board.tables.at(fw_cmd::kKeys).records[3]);
  record("led_record", 4, 0, board.tables.at(fw_cmd::kLeds).records[3]);
  record("colour_table", 4, 0, board.tables.at(fw_cmd::kColorTables).records[1]);
  record("gamepad", 4, 0, board.tables.at(fw_cmd::kGamepad).records[0]);
  record("advanced_key", 4, 0, board.tables.at(fw_cmd::kAdvancedKeys).records[0]);
}

// --- HID report descriptors -----------------------------------------------------

void descriptorSeeds() {
  // The target parses the file from its first byte, so descriptors are written without a prefix.
  const QString target = QStringLiteral("hid_descriptor");
  write(target, "protocol", qbytes(fw::protocol_descriptor()));
  write(target, "protocol_64", qbytes(fw::protocol_descriptor_64()));
  write(target, "bootloader", qbytes(fw::bootloader_descriptor()));
  write(target, "keyboard", qbytes(fw::keyboard_descriptor()));
}

// --- scripts ------------------------------------------------------------------

struct Script {
  // Also the file name of the seed, in both script folders.
  const char* name;
  int slotLength;  // 64 << code
  // Becomes the first byte of the text seed, while slotLength is what the assembler and the layout
  // get here. The two must agree: 2 goes with 256, 3 with 512 and 4 with 1024.
  std::uint8_t code;
  QStringList lines;
};

// A script added here has to assemble without a message, or scriptSeeds ends the run. Labels are
// defined as ".name:" and used without the dot and colon, also ahead of their definition, as with
// "twice" and "done". Backslashes are doubled for C++, so \\22 reaches the assembler as \22.
QList<Script> scripts() {
  return {
      {"key_loop", 256, 2, {".loop:", "PRESS_GK hidkey_A", "SLEEP 20", "RELEASE_GK hidkey_A", "SLEEP_X256 2", "JMP loop"}},
      {"subroutine", 256, 2,
       {"CALL twice", "CALL twice", "END", ".twice:", "PRESS_MU hidmedia_VolumeUp", "RELEASE_MU hidmedia_VolumeUp",
        "RET"}},
      {"data_blocks", 1024, 4,
       {".text: \"Hello; world // \\22quoted\\22\"", ".wide: u\"Zuvi \\\\ \xe4\xbd\xa0\"", ".keys: h\"Hello1!\"",
        ".raw: 0x00 0xff 7 0b101 -1", "MOV16 R0 text", "MOV16 R1 wide", "MOV16 R2 keys", "MOV16 R3 raw",
        "PRINT_REG R0", "EXIT"}},
      {"operands", 512, 3,
       {"TB_XY -32768 32767", "MO_XYZ 2 -128", "GA_XYZ 1 65535", "MOV32 GL_31 4294967295", "MOV8SX *R7_32B -1",
        "NEW_THREAD 3 R12 V3", "LED_COL 255 0 128", "JMP_TO_SCRIPT 4", "PRESS_SK hidkey_L_Ctrl hidkey_R_Alt",
        "MOV8 R0 3", ".again:", "JZ R0 done", "DEC R0", "SJMP again", ".done:", "AJMP again"}},
  };
}

void scriptSeeds() {
  for (const Script& script : scripts()) {
    const QString text = script.lines.join(u'\n');
    // One byte with the size code, then the lines as UTF-8. This seed is written before the script
    // is assembled.
    write(QStringLiteral("script_text"), script.name, QByteArray(1, char(script.code)) + text.toUtf8());

    const AssembleResult result = Assembler::assemble(script.lines, script.slotLength);
    // A single message is enough to stop, and just the first is printed.
    if (!result.messages.isEmpty()) {
      std::fprintf(stderr, "script %s does not assemble: %s\n", script.name,
                   qPrintable(toString(result.messages.front())));
      std::exit(1);
    }
    // The layout takes the data blocks as bare bytes, in the order the assembler returned them.
    QList<QByteArray> blocks;
    for (const AssemblyDefineBytes& block : result.dbs) blocks.append(block.bytes);
    const auto image = ScriptBuffer::layout(result.instrs, blocks, script.slotLength);
    if (!image) std::exit(1);
    // The slot as the device reads it back, with the four bytes it keeps.
    write(QStringLiteral("script_bytes"), script.name, *image + QByteArray(ScriptBuffer::kKeptBytes, '\0'));
  }
}

// --- image records and stores ---------------------------------------------------

QImage frameOf(int width, int height, int seed, int colours) {
  QImage image(width, height, QImage::Format_RGBA8888);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Makes blocks three pixels wide and two high, in at most `colours` colours, which must not
      // be 0. With seed 0 and 6 colours, pixel (4, 3) gives c = 1 + 1 = 2 and the colour (106,
      // 194, 58).
      const int c = (x / 3 + y / 2 + seed) % colours;
      image.setPixel(x, y, qRgb((c * 53) % 256, (c * 97 + seed * 40) % 256, (c * 29) % 256));
    }
  return image;
}

QImage noiseOf(int width, int height) {
  QImage image(width, height, QImage::Format_RGBA8888);
  std::uint32_t h = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The unsigned product wraps at 32 bits, which is well defined, and the start value is
      // fixed, so the noise is the same on every run. The upper three bytes become the colour.
      h = h * 1103515245u + 12345u;
      image.setPixel(x, y, qRgb(int(h >> 24), int(h >> 16) & 0xFF, int(h >> 8) & 0xFF));
    }
  return image;
}

Bytes encode(const Picture& picture) {
  const auto record = ImageAssetsCodec::encodeDisplayData(picture);
  // Ends the run without a text of its own; just the exit code tells that a picture was refused.
  if (!record) std::exit(1);
  return record->into_vec();
}

void imageSeeds() {
  // encode() is given a picture and no wish for a form of storage. The seed names below hold as
  // long as the codec itself picks a colour table for few colours and raw pixels for noise.
  const Bytes still = encode(Picture::fromImage(frameOf(16, 10, 0, 6)));
  const Bytes raw = encode(Picture::fromImage(noiseOf(6, 5)));
  Picture shared{QSize(10, 8), {}};
  // Four colours per frame, with green shifted by 40 for each seed, come to twelve over the three
  // frames.
  for (int f = 0; f < 3; ++f) shared.frames.append({frameOf(10, 8, f, 4), 40 + f * 10});
  const Bytes sharedAnimation = encode(shared);
  // 150 colours in each frame, in runs of 8 pixels, and 300 in all: one
  // table per frame.
  Picture perFrame{QSize(40, 30), {}};
  for (int f = 0; f < 2; ++f) {
    QImage image(40, 30, QImage::Format_RGBA8888);
    for (int p = 0; p < 40 * 30; ++p) {
      // 1200 pixels in runs of 8 give c from 0 to 149. A row of 40 holds exactly five runs, so
      // none crosses a row end.
      const int c = p / 8;
      // Red stays at or below 112 in frame 0 and starts at 128 in frame 1, so the frames share no
      // colour. The 300 in all are more than one byte can index. The last run has c = 149 and is
      // (240, 216, 0) in frame 1.
      image.setPixel(p % 40, p / 40, qRgb(f * 128 + (c % 15) * 8, (c / 15) * 24, 0));
    }
    perFrame.frames.append({image, 100});
  }
  const Bytes perFrameAnimation = encode(perFrame);

  const QString target = QStringLiteral("image_record");
  write(target, "still_colour_table", qbytes(still));
  write(target, "still_raw", qbytes(raw));
  write(target, "animation_shared_table", qbytes(sharedAnimation));
  write(target, "animation_table_per_frame", qbytes(perFrameAnimation));

  // A store listing: [chunk size][records back to back][filler].
  const Bytes store = cat({still, raw, sharedAnimation, perFrameAnimation, Bytes(8, 0xFF)});
  // A chunk size of 0 makes the target send the whole store in one piece.
  write(QStringLiteral("image_stream"), "store_at_once", qbytes(cat({{0}, store})));
  // Chunks of 7 bytes cut through the records. No filler follows here, so the transfer ends right
  // behind the last record.
  write(QStringLiteral("image_stream"), "store_in_chunks_of_7", qbytes(cat({{7}, still, raw})));
}

// --- custom translation files and the device filter setting ----------------------

void translationSeeds(const QString& englishFile) {
  QFile file(englishFile);
  if (!file.open(QIODevice::ReadOnly)) std::exit(1);
  // Content that is no JSON object reads as an empty one; the snippet then holds just the entries
  // written by hand below.
  const QJsonObject english = QJsonDocument::fromJson(file.readAll()).object();
  // Twelve of the English texts, then the other forms a translator's file
  // may hold: placeholders, an escaped line feed, values that are no text.
  QByteArray snippet = "{\n";
  int taken = 0;
  // QJsonObject iterates in key order, so these are the first twelve keys by name. A new English
  // text that sorts among them changes the seed.
  for (auto it = english.begin(); it != english.end() && taken < 12; ++it, ++taken) {
    // Each entry is written as an object of its own, {"key":"text"}, for the JSON escaping; mid(1)
    // and chopped(1) then take the braces off.
    snippet += "  " + QJsonDocument(QJsonObject{{it.key(), it.value()}}).toJson(QJsonDocument::Compact).mid(1).chopped(1) +
               ",\n";
  }
  // The file gets \\n, which JSON reads as a backslash and an n, not as a line feed.
  snippet += "  \"zz_placeholders\": \"{name} has {count} keys\\\\n{}\",\n";
  // The last entry has no comma behind it, which JSON would not allow before the closing brace.
  snippet += "  \"zz_number\": 12,\n  \"zz_list\": [\"a\", null, true]\n}\n";
  write(QStringLiteral("custom_translation"), "english_snippet.arb", snippet);

  write(QStringLiteral("vid_pids"), "default", formatVidPids(AppSettings::defaultVidPids()).toUtf8());
  write(QStringLiteral("vid_pids"), "two_vendors",
        formatVidPids({{0x8089, {0x0168, 0}}, {0x0483, {0x5750}}}).toUtf8());
}

// --- backup files -----------------------------------------------------------------

// Written out from the file layout: the 64-byte header (its text and zero
// bytes), the product byte, then segments of tag, index, u32 length, data.
void backupSeeds() {
  const std::string text = "Zuvi Device Backup File 1.0";
  Bytes head(text.begin(), text.end());
  // The text is 27 bytes long, so 37 zeros follow. The product byte is added after this step, at
  // offset 64, which makes the head 65 bytes.
  head.resize(64, 0);
  head.push_back(0x34);
  // 258 is 0x0102, stored as 02 01 00 00 below, so this length needs its second byte. The contents
  // wrap: the last two bytes are 0 and 1.
  Bytes advancedKey(258);
  for (std::size_t i = 0; i < advancedKey.size(); ++i) advancedKey[i] = std::uint8_t(i);
  // The data lengths are 2, 4, 0 and 258, each behind a 6-byte segment head. With the 65 bytes in
  // front the file has 65 + 8 + 10 + 6 + 264 = 353 bytes. A length that did not match its data
  // would shift every later segment.
  const Bytes worked = cat({head,
                            {0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB},
                            {0x16, 0x01, 0x04, 0x00, 0x00, 0x00, 0x04, 'h', 'i', 0x00},
                            {0x20, 0x02, 0x00, 0x00, 0x00, 0x00},
                            {0x1D, 0x05, 0x02, 0x01, 0x00, 0x00}, advancedKey});
  write(QStringLiteral("backup_file"), "worked_example", qbytes(worked));
  // The head alone is a file with an empty segment list.
  write(QStringLiteral("backup_file"), "no_segments", qbytes(head));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <corpus folder> <app_en.json>\n", argv[0]);
    return 2;
  }
  QCoreApplication app(argc, argv);
  std::freopen("/dev/null", "w", stdout);  // the encoders' and the library's log lines
  // Has to be set before the first seed function runs; while it is empty, write() would build
  // paths from the file system's root.
  corpusRoot = QString::fromLocal8Bit(argv[1]);
  const auto keypad = fw::small_keypad();
  const auto board = fw::analog_keyboard();
  const auto lcd = fw::lcd_device();
  reportDecoderSeeds(keypad, board);
  broadcastSeeds();
  recordSeeds(keypad, board, lcd);
  descriptorSeeds();
  scriptSeeds();
  imageSeeds();
  translationSeeds(QString::fromLocal8Bit(argv[2]));
  backupSeeds();
  return 0;
}
