#pragma once
// The two checks a downloaded build passes before it is installed: the
// BLAKE2b-512 digest of each file (as hashes.json gives it, in standard
// base64) and the Ed25519 signature of the archive description.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

namespace self_update {

// Digests a stream of bytes in pieces.
class Blake2b512 {
 public:
  Blake2b512();
  ~Blake2b512();
  Blake2b512(const Blake2b512&) = delete;
  Blake2b512& operator=(const Blake2b512&) = delete;

  void add(QByteArrayView bytes);
  // The digest in standard base64; the digester is used up.
  QString finishBase64();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

QString blake2b512Base64(QByteArrayView bytes);

// Whether `signatureBase64` (64 bytes in standard base64) is the Ed25519
// signature of exactly `message` by `publicKeyBase64` (32 bytes in standard
// base64). Anything malformed is no valid signature.
bool verifyEd25519(const QString& publicKeyBase64, QByteArrayView message, const QByteArray& signatureBase64);

}  // namespace self_update
