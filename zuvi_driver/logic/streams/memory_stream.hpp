#pragma once
// A synchronous little-endian byte cursor over a byte array that belongs to
// the caller. Reads and writes go straight to that array, so the caller sees
// every write. A growable stream extends the array with zero bytes when an
// operation reaches past its end; any other stream refuses such an operation
// with MemoryStreamError and leaves position and array unchanged.
#include <QByteArray>
#include <QList>
#include <stdexcept>

class MemoryStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Endian { little, big };

class MemoryStream {
 public:
  // The stream keeps a reference to `buffer`, which must outlive it.
  explicit MemoryStream(QByteArray& buffer, bool growable = false);

  const QByteArray& buffer() const { return *buffer_; }
  qsizetype position() const { return position_; }
  void setPosition(qsizetype position) { position_ = position; }

  // True when the position is at or beyond the end of the buffer.
  bool eof() const;

  quint8 u8();
  // Stores `value` at the position, then reads it back.
  quint8 u8(quint8 value);
  qint8 i8();
  quint16 u16(Endian endian = Endian::little);
  // Stores `value` low byte first whatever `endian` says, then reads the two
  // bytes back in `endian` order.
  quint16 u16(quint16 value, Endian endian = Endian::little);
  qint16 i16(Endian endian = Endian::little);
  quint32 u32(Endian endian = Endian::little);
  qint32 i32(Endian endian = Endian::little);
  // A copy of the next n bytes.
  QByteArray bytes(qsizetype n);
  // Writes each value low byte first, two bytes per value.
  QList<quint16> words(const QList<quint16>& values);
  // Moves one byte on, without any length test.
  void skip() { ++position_; }

 private:
  // Makes sure n bytes exist from the position on (or throws).
  void require(qsizetype n);
  quint8 at(qsizetype offset) const;
  quint32 readUnsigned(int width, Endian endian);

  QByteArray* buffer_;
  qsizetype position_ = 0;
  bool growable_;
};
