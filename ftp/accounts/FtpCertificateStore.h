// The certificate store: client certificates kept as PEM or PKCS#12 files in a folder per location.
#pragma once

#include <string>
#include <vector>

#include <openssl/ssl.h>

#include "ftp/control/FtpControlTypes.h"

class ICertificates {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Items count from 1.
  const TFtpClientCertificate& Item(int index) const { return FItems.at(index - 1); }
  void Add(const TFtpClientCertificate& item) { FItems.push_back(item); }

private:
  std::vector<TFtpClientCertificate> FItems;
};

class CoCertificateStore {
public:
  enum { LocationMachine = 0, LocationUser = 1 };

  std::string StoreName = "MY";
  int Location = LocationUser;
  int Option = -1;

  // Lists the certificates of the location's folder; a missing folder gives an empty store.
  void Open();
  const ICertificates& Certificates() const { return FCertificates; }

  // Machine: "certificates/<store>/" in the program's folder; user: "Certificates/<store>/" in the
  // per-user data folder.
  std::string FolderPath() const;

private:
  ICertificates FCertificates;
};

// Reads the certificate and key of an item; false when either is missing or unreadable.
bool LoadClientCertificate(const TFtpClientCertificate& item, X509** certificate, EVP_PKEY** key);
