#include "platform/excel/XlsxProtection.h"
#include "platform/excel/Errors.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <random>

// SHA-512 straight from the library's own implementation: the provider lookup behind the EVP calls
// costs more on a program's first check (5 M instructions) than the 1,000 rounds of the add-in's
// verifier. That interface is marked deprecated, not removed, in OpenSSL 3.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include "platform/vb/Codepage.h"
#include "platform/vb/Error.h"

namespace excel::xlsx {

namespace {

// The password as the hash reads it: UTF-16 little-endian bytes.
std::vector<std::uint8_t> utf16le(std::string_view utf8) {
  std::vector<std::uint8_t> out;
  for (char16_t unit : vb::toUtf16(utf8)) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return out;
}

constexpr char base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The spin's digests through one context.
class Sha512Spin {
 public:
  void digest(const std::uint8_t* data, std::size_t size, std::uint8_t* out) {
    if (SHA512_Init(&ctx_) != 1 || SHA512_Update(&ctx_, data, size) != 1 || SHA512_Final(out, &ctx_) != 1)
      raiseApplicationError("SHA-512 failed.");
  }

 private:
  SHA512_CTX ctx_{};
};

}  // namespace

std::vector<std::uint8_t> sha512(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> out(SHA512_DIGEST_LENGTH);
  Sha512Spin().digest(data, size, out.data());
  return out;
}

std::string toBase64(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= bytes[i + 2];
    out += base64Digits[(v >> 18) & 63];
    out += base64Digits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? base64Digits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? base64Digits[v & 63] : '=';
  }
  return out;
}

std::vector<std::uint8_t> fromBase64(std::string_view text) {
  std::vector<std::uint8_t> out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const char* p = c ? std::strchr(base64Digits, c) : nullptr;
    if (!p) break;
    acc = (acc << 6) | static_cast<std::uint32_t>(p - base64Digits);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
    }
  }
  return out;
}

namespace {

// Spins already done in this process, by their first digest (which stands for the salt and the
// password together) and the spin count: a workbook unprotected and checked again, or sheets sharing
// a verifier, cost the 100000 rounds once. Only the digests are kept, never the password; the list is
// small and starts again when full.
class SpinMemo {
 public:
  using Digest = std::array<std::uint8_t, SHA512_DIGEST_LENGTH>;
  std::optional<Digest> find(const Digest& first, std::uint32_t spinCount) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto it = done_.find({first, spinCount});
    if (it == done_.end()) return std::nullopt;
    return it->second;
  }
  void keep(const Digest& first, std::uint32_t spinCount, const Digest& last) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (done_.size() >= kMaxKept) done_.clear();
    done_[{first, spinCount}] = last;
  }

 private:
  static constexpr std::size_t kMaxKept = 64;
  std::mutex mutex_;
  std::map<std::pair<Digest, std::uint32_t>, Digest> done_;
};

SpinMemo& spinMemo() {
  static SpinMemo memo;
  return memo;
}

}  // namespace

PasswordHash hashPassword(std::string_view password, const std::vector<std::uint8_t>& salt, std::uint32_t spinCount) {
  std::vector<std::uint8_t> input = salt;
  auto text = utf16le(password);
  input.insert(input.end(), text.begin(), text.end());
  Sha512Spin spin;
  SpinMemo::Digest first{}, h{};
  spin.digest(input.data(), input.size(), first.data());
  OPENSSL_cleanse(input.data(), input.size());
  OPENSSL_cleanse(text.data(), text.size());
  if (const auto known = spinMemo().find(first, spinCount)) {
    h = *known;
  } else {
    h = first;
    std::array<std::uint8_t, 68> round{};
    for (std::uint32_t i = 0; i < spinCount; ++i) {
      std::memcpy(round.data(), h.data(), 64);
      for (int b = 0; b < 4; ++b) round[64 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(i >> (8 * b));
      spin.digest(round.data(), round.size(), h.data());
    }
    spinMemo().keep(first, spinCount, h);
  }
  return {"SHA-512", toBase64(std::vector<std::uint8_t>(h.begin(), h.end())), toBase64(salt), spinCount};
}

PasswordHash hashPassword(std::string_view password, std::uint32_t spinCount) {
  std::random_device device;
  std::vector<std::uint8_t> salt(16);
  for (auto& b : salt) b = static_cast<std::uint8_t>(device());
  return hashPassword(password, salt, spinCount);
}

std::string legacyPasswordHash(std::string_view password) {
  std::uint16_t hash = 0;
  for (std::size_t i = password.size(); i-- > 0;) {
    hash = static_cast<std::uint16_t>(((hash >> 14) & 1) | ((hash << 1) & 0x7FFF));
    hash ^= static_cast<unsigned char>(password[i]);
  }
  hash = static_cast<std::uint16_t>(((hash >> 14) & 1) | ((hash << 1) & 0x7FFF));
  hash ^= static_cast<std::uint16_t>(password.size());
  hash ^= 0xCE4B;
  char out[8];
  std::snprintf(out, sizeof out, "%04X", static_cast<unsigned>(hash));
  return out;
}

bool PasswordHash::matches(std::string_view password) const {
  if (algorithm.empty()) return legacyPasswordHash(password) == hashValue || (hashValue.empty() && password.empty());
  if (algorithm != "SHA-512") raiseApplicationError("The password uses the hash algorithm " + algorithm + ", which cannot be checked.");
  return hashPassword(password, fromBase64(saltValue), spinCount).hashValue == hashValue;
}

}  // namespace excel::xlsx
