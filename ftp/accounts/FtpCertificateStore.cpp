// Client certificates from files, read through OpenSSL.
#include "ftp/accounts/FtpCertificateStore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <openssl/pem.h>
#include <openssl/pkcs12.h>

#include "platform/core/Paths.h"

namespace {

// Case-insensitive only for a lower-case ending, since just the file name's tail is lowered.
bool HasEnding(const std::string& name, const std::string& ending) {
  if (name.size() < ending.size()) return false;
  std::string tail = name.substr(name.size() - ending.size());
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ending;
}

bool IsPkcs12(const std::string& name) { return HasEnding(name, ".p12") || HasEnding(name, ".pfx"); }

bool ReadPkcs12(const std::string& fileName, X509** certificate, EVP_PKEY** key) {
  FILE* file = std::fopen(fileName.c_str(), "rb");
  if (!file) return false;
  // The file is read as DER-encoded PKCS#12.
  PKCS12* bundle = d2i_PKCS12_fp(file, nullptr);
  std::fclose(file);
  if (!bundle) return false;
  // Only bundles with an empty password open, and both a certificate and a key must come out.
  const bool ok = PKCS12_parse(bundle, "", key, certificate, nullptr) == 1 && *certificate && *key;
  PKCS12_free(bundle);
  return ok;
}

X509* ReadPemCertificate(const std::string& fileName) {
  FILE* file = std::fopen(fileName.c_str(), "rb");
  if (!file) return nullptr;
  // Only the first certificate in the file is read.
  X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  return certificate;
}

EVP_PKEY* ReadPemKey(const std::string& fileName) {
  FILE* file = std::fopen(fileName.c_str(), "rb");
  if (!file) return nullptr;
  // No passphrase callback: a key protected by a passphrase is not offered.
  EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, [](char*, int, int, void*) { return 0; }, nullptr);
  std::fclose(file);
  return key;
}

std::string DisplayNameOf(X509* certificate, const std::string& fallback) {
  X509_NAME* subject = X509_get_subject_name(certificate);
  char name[256] = {};
  // A common name longer than the buffer is cut to 255 characters; without a common name, the
  // file's stem is shown, e.g. "client" for "client.pem".
  if (X509_NAME_get_text_by_NID(subject, NID_commonName, name, sizeof name) > 0) return name;
  return fallback;
}

} // namespace

std::string CoCertificateStore::FolderPath() const {
  // The machine store sits under the program folder and the user store under the per-user data
  // folder, each followed by the store name, e.g. "MY".
  const std::string base =
      Location == LocationMachine ? ProgramDir() + "certificates/" : GetAppDataDir() + "Certificates/";
  return base + StoreName + "/";
}

void CoCertificateStore::Open() {
  // Cleared first, so opening again does not list an item twice.
  FCertificates = ICertificates();
  std::error_code error;
  const std::filesystem::path folder = FolderPath();
  // The error_code overloads keep a missing or unreadable folder from throwing.
  if (!std::filesystem::is_directory(folder, error)) return;
  std::vector<std::string> files;
  for (const auto& item : std::filesystem::directory_iterator(folder, error))
    if (item.is_regular_file(error)) files.push_back(item.path().string());
  // Sorted by path, so the list keeps the same order between openings.
  std::sort(files.begin(), files.end());
  for (const std::string& fileName : files) {
    // .p12 and .pfx files are read as PKCS#12, .pem and .crt files as PEM, and other files are
    // skipped.
    if (!(IsPkcs12(fileName) || HasEnding(fileName, ".pem") || HasEnding(fileName, ".crt"))) continue;
    TFtpClientCertificate item;
    item.FileName = fileName;
    X509* certificate = nullptr;
    EVP_PKEY* key = nullptr;
    if (!LoadClientCertificate(item, &certificate, &key)) continue;
    item.DisplayName = DisplayNameOf(certificate, std::filesystem::path(fileName).stem().string());
    // The certificate and key are loaded only to check them and take the name; the item keeps just
    // the file name, and LoadClientCertificate reads them again when needed.
    X509_free(certificate);
    EVP_PKEY_free(key);
    FCertificates.Add(item);
  }
}

bool LoadClientCertificate(const TFtpClientCertificate& item, X509** certificate, EVP_PKEY** key) {
  *certificate = nullptr;
  *key = nullptr;
  if (IsPkcs12(item.FileName)) {
    if (ReadPkcs12(item.FileName, certificate, key)) return true;
  } else {
    *certificate = ReadPemCertificate(item.FileName);
    *key = ReadPemKey(item.FileName);
    if (!*key) {
      // A PEM file without its key looks for one beside it, e.g. "me.crt" uses "me.key".
      const std::filesystem::path keyFile = std::filesystem::path(item.FileName).replace_extension(".key");
      *key = ReadPemKey(keyFile.string());
    }
    // The key must belong to the certificate, not just be present.
    if (*certificate && *key && X509_check_private_key(*certificate, *key) == 1) return true;
  }
  // OpenSSL's free functions accept null, so this also covers a pair that was only half read; both
  // outputs end null on failure.
  X509_free(*certificate);
  EVP_PKEY_free(*key);
  *certificate = nullptr;
  *key = nullptr;
  return false;
}
