/*
 * Computes BLAKE2b-512 digests and checks Ed25519 signatures through OpenSSL's EVP interface. A
 * digest is built by feeding one context piece by piece and finishing it once; the one-shot helper
 * runs the same path for bytes already in memory. The signature check decodes key and signature
 * strictly and compares their sizes before OpenSSL sees either.
 */
#include "services/self_update/update_crypto.hpp"

#include <openssl/evp.h>

#include <optional>

namespace self_update {
namespace {

constexpr int kPublicKeyBytes = 32;
constexpr int kSignatureBytes = 64;

// Standard base64 only, with its padding; nothing else is a key or a signature.
std::optional<QByteArray> strictBase64(QByteArrayView text) {
  // Without the abort flag Qt skips characters outside the alphabet, so damaged text would still
  // decode to something. Only white space around the text is forgiven.
  const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toByteArray(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return *decoded;
}

}  // namespace

struct Blake2b512::Context {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(md); }
};

Blake2b512::Blake2b512() : context_(std::make_unique<Context>()) {
  EVP_DigestInit_ex(context_->md, EVP_blake2b512(), nullptr);
}

Blake2b512::~Blake2b512() = default;

void Blake2b512::add(QByteArrayView bytes) { EVP_DigestUpdate(context_->md, bytes.data(), std::size_t(bytes.size())); }

QString Blake2b512::finishBase64() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // Writes 64 bytes for this digest, which become 88 base64 characters including the padding.
  EVP_DigestFinal_ex(context_->md, digest, &length);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toBase64());
}

QString blake2b512Base64(QByteArrayView bytes) {
  Blake2b512 digest;
  digest.add(bytes);
  return digest.finishBase64();
}

bool verifyEd25519(const QString& publicKeyBase64, QByteArrayView message, const QByteArray& signatureBase64) {
  const auto key = strictBase64(publicKeyBase64.toLatin1());
  const auto signature = strictBase64(signatureBase64);
  if (!key || key->size() != kPublicKeyBytes || !signature || signature->size() != kSignatureBytes) return false;
  EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                               reinterpret_cast<const unsigned char*>(key->constData()),
                                               std::size_t(key->size()));
  if (!pkey) return false;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // Ed25519 names no separate digest and takes the whole message in one call. OpenSSL may answer a
  // negative number on error, so only exactly 1 counts as valid.
  bool valid = context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, pkey) == 1 &&
               EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature->constData()),
                                std::size_t(signature->size()),
                                reinterpret_cast<const unsigned char*>(message.data()),
                                std::size_t(message.size())) == 1;
  EVP_MD_CTX_free(context);
  EVP_PKEY_free(pkey);
  return valid;
}

}  // namespace self_update
