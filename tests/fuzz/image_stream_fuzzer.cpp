// The streaming image decoder of a store listing: records read one after
// another while the store's bytes arrive in chunks, until a record fails or
// the transfer ends.
//
// Input: [chunk size, 0 = all at once][store bytes].
#include <QCoreApplication>
#include <cstdint>
#include <memory>

#include "fuzz_support.hpp"
#include "fuzz_support_qt.hpp"
#include "logic/img_codec/image_data_stream_decoder.hpp"

namespace {

// After the last chunk and the end of the transfer, a waiting read goes on
// within a few turns of the event loop; a decode still waiting after this
// many would hang a listing.
constexpr int kTurnsAfterTheEnd = 1000;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zuvi_fuzz::silence_standard_output();
  new QCoreApplication(*argc, *argv);  // the decoder continues from the event loop
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zuvi_fuzz::Input input(data, size);
  const qsizetype code = input.u8();
  const QByteArray store = zuvi_fuzz::qt_bytes(input.rest_view());
  const qsizetype chunk = code == 0 ? qMax<qsizetype>(store.size(), 1) : code;

  MemoryStreamAsync stream(QByteArray(), nullptr);
  ImageDataStreamDecoder decoder(stream);
  qsizetype sent = 0;
  int turnsAfterTheEnd = 0;
  for (;;) {
    auto task = decoder.decode();
    while (!task.is_ready()) {
      if (sent < store.size()) {
        stream.join(store.mid(sent, chunk));
        sent += chunk;
      } else if (!stream.destroyed()) {
        stream.destroy();
      } else {
        zuvi_fuzz::require(++turnsAfterTheEnd < kTurnsAfterTheEnd);
      }
      QCoreApplication::processEvents();
    }
    const auto decoded = task.get();
    if (!decoded) break;
    zuvi_fuzz::require(decoded->picture.frames.size() == decoder.header().frameNumber);
    zuvi_fuzz::require(decoded->displayData.len() == std::size_t(stream.position() - decoder.recordStart()));
  }
  stream.destroy();
  QCoreApplication::processEvents();
  return 0;
}
