// The TLS side of one FTP session: context, server-certificate findings, session reuse for data
// connections and the client certificate.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include <openssl/ssl.h>

#include "ftp/control/FtpControlTypes.h"

// What verification found about the server's chain, in the terms OnAuthenticate uses.
struct FtpCertificateFindings {
  bool TrustedRoot = true;
  bool ValidDate = true;
  bool ValidSignature = true;
  bool AnyError = false;
};

class FtpTlsContext {
public:
  FtpTlsContext();
  ~FtpTlsContext();
  FtpTlsContext(const FtpTlsContext&) = delete;
  FtpTlsContext& operator=(const FtpTlsContext&) = delete;

  SSL_CTX* Get() const { return FContext; }

  // The control connection whose sessions data connections resume. TLS 1.3 servers hand out new
  // sessions after the handshake, so the newest one is kept, not the first.
  void SetControlConnection(SSL* ssl);
  // A copy of the newest control session for one data connection (the caller frees it), or null.
  SSL_SESSION* TakeControlSession() const;

  // Called on the engine's thread when the server asks for a client certificate; returns the
  // certificate to present, or an empty one to present none.
  std::function<TFtpClientCertificate()> OnClientCertificate;

  // Where the verification of ssl's handshake writes what it finds; connections without one (data
  // connections, which resume the checked control session) record nothing.
  static void AttachFindings(SSL* ssl, FtpCertificateFindings* findings);
  static TFtpRemoteCertificate DescribePeer(SSL* ssl);
  static TFtpRemoteCertificate DescribeCertificate(X509* certificate);

private:
  static int OnNewSession(SSL* ssl, SSL_SESSION* session);
  static int OnVerify(int preverifyOk, X509_STORE_CTX* store);
  static int OnClientCertificateRequest(SSL* ssl, X509** certificate, EVP_PKEY** key);

  SSL_CTX* FContext = nullptr;
  mutable std::mutex FLock;
  SSL* FControl = nullptr;
  SSL_SESSION* FControlSession = nullptr;
};
