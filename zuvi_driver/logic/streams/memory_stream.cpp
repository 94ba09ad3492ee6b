/*
 * Moves a cursor over the caller's byte array. Operations that touch bytes first call require(),
 * which accepts, grows or refuses the range before the position changes. Integer reads come down
 * to readUnsigned(); the storing u8 and u16 overloads write at the position and leave it to the
 * read-back to advance it.
 */
#include "logic/streams/memory_stream.hpp"

MemoryStream::MemoryStream(QByteArray& buffer, bool growable)
    : buffer_(&buffer), growable_(growable) {}

bool MemoryStream::eof() const { return position_ >= buffer_->size(); }

void MemoryStream::require(qsizetype n) {
  if (position_ >= 0 && n >= 0 && position_ + n <= buffer_->size()) return;
  // A negative position or count throws even on a growable stream. Otherwise the array grows to
  // exactly position + n: a 2-byte read at position 6 of an empty array leaves 8 bytes.
  if (!growable_ || position_ < 0 || n < 0)
    throw MemoryStreamError("Out of range and not growable");
  buffer_->resize(position_ + n, '\0');
}

quint8 MemoryStream::at(qsizetype offset) const {
  // constData: reading must never detach a buffer shared with its creator.
  return static_cast<quint8>(buffer_->constData()[offset]);
}

quint32 MemoryStream::readUnsigned(int width, Endian endian) {
  require(width);
  quint32 value = 0;
  for (int i = 0; i < width; ++i) {
    // For four bytes the shifts run 0, 8, 16, 24 in little endian and 24, 16, 8, 0 in big endian.
    const int shift = endian == Endian::little ? 8 * i : 8 * (width - 1 - i);
    value |= quint32(at(position_ + i)) << shift;
  }
  position_ += width;
  return value;
}

quint8 MemoryStream::u8() { return quint8(readUnsigned(1, Endian::little)); }

quint8 MemoryStream::u8(quint8 value) {
  require(1);
  (*buffer_)[position_] = char(value);
  return u8();
}

qint8 MemoryStream::i8() { return qint8(u8()); }

quint16 MemoryStream::u16(Endian endian) { return quint16(readUnsigned(2, endian)); }

quint16 MemoryStream::u16(quint16 value, Endian endian) {
  require(2);
  (*buffer_)[position_] = char(value & 0xFF);
  (*buffer_)[position_ + 1] = char(value >> 8);
  // Storing 0x1234 lays down 34 12, so a big-endian read-back returns 0x3412.
  return u16(endian);
}

qint16 MemoryStream::i16(Endian endian) { return qint16(u16(endian)); }

quint32 MemoryStream::u32(Endian endian) { return readUnsigned(4, endian); }

qint32 MemoryStream::i32(Endian endian) { return qint32(u32(endian)); }

QByteArray MemoryStream::bytes(qsizetype n) {
  require(n);
  QByteArray copy(buffer_->constData() + position_, n);
  position_ += n;
  return copy;
}

QList<quint16> MemoryStream::words(const QList<quint16>& values) {
  // Claims room for the whole list first, so a refusal leaves no value half written.
  require(2 * values.size());
  for (quint16 value : values) {
    (*buffer_)[position_] = char(value & 0xFF);
    (*buffer_)[position_ + 1] = char(value >> 8);
    position_ += 2;
  }
  return values;
}
