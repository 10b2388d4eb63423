// OpenSSL context of an FTP session.
#include "ftp/control/FtpControlTls.h"

#include <arpa/inet.h>
#include <memory>

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include "ftp/accounts/FtpCertificateStore.h"

namespace {

// Allocated once per process; each SSL may carry a pointer to its FtpCertificateFindings in this
// slot, which OnVerify reads.
int FindingsIndex() {
  static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

// Slot on the SSL_CTX holding the owning FtpTlsContext, so the static callbacks can find their
// object.
int ContextIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

// With a null buffer X509_NAME_oneline allocates the text, which is copied and then freed; a null
// name gives an empty string.
std::string NameText(X509_NAME* name) {
  if (!name) return {};
  char* text = X509_NAME_oneline(name, nullptr, 0);
  std::string result = text ? text : "";
  OPENSSL_free(text);
  return result;
}

// Printed into a memory BIO; the data pointer points into the BIO, so it is copied before
// BIO_free.
std::string TimeText(const ASN1_TIME* time) {
  if (!time) return {};
  BIO* bio = BIO_new(BIO_s_mem());
  ASN1_TIME_print(bio, time);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  std::string result(data, static_cast<size_t>(size));
  BIO_free(bio);
  return result;
}

// Prefers the first subject CN, converted to UTF-8; without one it falls back to the first DNS
// subjectAltName, and gives an empty string when there is neither.
std::string CommonName(X509* certificate) {
  X509_NAME* subject = X509_get_subject_name(certificate);
  const int position = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
  if (position >= 0) {
    ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, position));
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length >= 0) {
      std::string result(reinterpret_cast<char*>(utf8), static_cast<size_t>(length));
      OPENSSL_free(utf8);
      return result;
    }
  }
  std::string result;
  // X509_get_ext_d2i returns null when the extension is absent; the loop condition allows for
  // that.
  auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
  // The loop stops once result is non-empty, at the first DNS entry with any text.
  for (int i = 0; names && i < sk_GENERAL_NAME_num(names) && result.empty(); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
    if (name->type == GEN_DNS)
      result.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(name->d.dNSName)),
                    static_cast<size_t>(ASN1_STRING_length(name->d.dNSName)));
  }
  GENERAL_NAMES_free(names);
  return result;
}

// Collects every DNS and IP entry in certificate order; other name types are ignored.
void AddAlternativeNames(X509* certificate, TFtpRemoteCertificate& result) {
  auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
  for (int i = 0; names && i < sk_GENERAL_NAME_num(names); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
    if (name->type == GEN_DNS) {
      result.DnsNames.emplace_back(reinterpret_cast<const char*>(ASN1_STRING_get0_data(name->d.dNSName)),
                                   static_cast<size_t>(ASN1_STRING_length(name->d.dNSName)));
    } else if (name->type == GEN_IPADD) {
      const int length = ASN1_STRING_length(name->d.iPAddress);
      char text[INET6_ADDRSTRLEN] = {};
      // Only 4-byte and 16-byte addresses are turned into text; any other length is skipped.
      if ((length == 4 || length == 16) &&
          inet_ntop(length == 4 ? AF_INET : AF_INET6, ASN1_STRING_get0_data(name->d.iPAddress), text, sizeof text))
        result.IpAddresses.emplace_back(text);
    }
  }
  GENERAL_NAMES_free(names);
}

} // namespace

FtpTlsContext::FtpTlsContext() {
  FContext = SSL_CTX_new(TLS_client_method());
  if (!FContext) throw EFtpError("TLS setup failed: " + std::to_string(ERR_get_error()));
  // Lets OnNewSession and OnClientCertificateRequest, which get only an SSL, find this object.
  SSL_CTX_set_ex_data(FContext, ContextIndex(), this);
  // Loads the system's default CA locations, against which chains are verified.
  SSL_CTX_set_default_verify_paths(FContext);
  // Many servers end data streams without close_notify; the transfer's reply tells success.
  SSL_CTX_set_options(FContext, SSL_OP_IGNORE_UNEXPECTED_EOF);
  // Lets a retried write pass a buffer at a different address with the same contents.
  SSL_CTX_set_mode(FContext, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // Every chain is checked, but the answer is the user's (OnAuthenticate), so verification never stops
  // the handshake by itself.
  SSL_CTX_set_verify(FContext, SSL_VERIFY_PEER, &FtpTlsContext::OnVerify);
  // Client-side caching without OpenSSL's internal store: sessions reach this object only through
  // OnNewSession, which keeps the control connection's newest.
  SSL_CTX_set_session_cache_mode(FContext, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
  SSL_CTX_sess_set_new_cb(FContext, &FtpTlsContext::OnNewSession);
  SSL_CTX_set_client_cert_cb(FContext, &FtpTlsContext::OnClientCertificateRequest);
}

FtpTlsContext::~FtpTlsContext() {
  if (FControlSession) SSL_SESSION_free(FControlSession);
  SSL_CTX_free(FContext);
}

// Setting null also drops the kept session, so a later control connection cannot resume one from
// before; a non-null ssl keeps any session already held.
void FtpTlsContext::SetControlConnection(SSL* ssl) {
  std::lock_guard<std::mutex> guard(FLock);
  FControl = ssl;
  if (FControlSession && !ssl) {
    SSL_SESSION_free(FControlSession);
    FControlSession = nullptr;
  }
}

// The caller owns the duplicate; null until the control connection has received a session, and
// then the data connection makes a full handshake.
SSL_SESSION* FtpTlsContext::TakeControlSession() const {
  std::lock_guard<std::mutex> guard(FLock);
  // A TLS 1.3 session is spent once used; each data connection gets a copy, so the kept one stays good.
  return FControlSession ? SSL_SESSION_dup(FControlSession) : nullptr;
}

// Called for new sessions of every SSL made from this context. Returning 1 takes over the
// session's reference; 0 leaves it with OpenSSL.
int FtpTlsContext::OnNewSession(SSL* ssl, SSL_SESSION* session) {
  auto* self = static_cast<FtpTlsContext*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), ContextIndex()));
  std::lock_guard<std::mutex> guard(self->FLock);
  // Sessions of data connections are refused, so they never replace the control session.
  if (ssl != self->FControl) return 0;
  if (self->FControlSession) SSL_SESSION_free(self->FControlSession);
  self->FControlSession = session; // our reference now
  return 1;
}

void FtpTlsContext::AttachFindings(SSL* ssl, FtpCertificateFindings* findings) {
  SSL_set_ex_data(ssl, FindingsIndex(), findings);
}

// Called for each chain failure and at each certificate; a passing check returns 1 unchanged. A
// failure is recorded and still returns 1, so the handshake goes on and the decision falls to the
// Authenticate event.
int FtpTlsContext::OnVerify(int preverifyOk, X509_STORE_CTX* store) {
  if (preverifyOk) return 1;
  auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* findings = static_cast<FtpCertificateFindings*>(SSL_get_ex_data(ssl, FindingsIndex()));
  // Without attached findings, as on data connections, failures pass unrecorded.
  if (!findings) return 1;
  findings->AnyError = true;
  // Each failure clears one of three flags and sets AnyError: an expired leaf from an unknown
  // issuer reports twice, clearing ValidDate and then TrustedRoot.
  switch (X509_STORE_CTX_get_error(store)) {
  case X509_V_ERR_CERT_NOT_YET_VALID:
  case X509_V_ERR_CERT_HAS_EXPIRED:
  case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
  case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
    findings->ValidDate = false;
    break;
  case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
  case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
  case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
  case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
  case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
  case X509_V_ERR_CERT_UNTRUSTED:
  case X509_V_ERR_CERT_REJECTED:
  case X509_V_ERR_INVALID_CA:
    findings->TrustedRoot = false;
    break;
  // Any error not listed, such as X509_V_ERR_CERT_SIGNATURE_FAILURE, counts against
  // ValidSignature.
  default:
    findings->ValidSignature = false;
    break;
  }
  return 1;
}

// Returning 0 presents no certificate and the handshake goes on without one; 1 hands OpenSSL the
// certificate and key just loaded.
int FtpTlsContext::OnClientCertificateRequest(SSL* ssl, X509** certificate, EVP_PKEY** key) {
  auto* self = static_cast<FtpTlsContext*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), ContextIndex()));
  if (!self->OnClientCertificate) return 0;
  const TFtpClientCertificate chosen = self->OnClientCertificate();
  if (chosen.IsEmpty()) return 0;
  // A certificate that fails to load also yields 0, so none is presented.
  return LoadClientCertificate(chosen, certificate, key) ? 1 : 0;
}

// SSL_get1_peer_certificate returns a new reference, released after describing; a server that sent
// no certificate gives an empty description.
TFtpRemoteCertificate FtpTlsContext::DescribePeer(SSL* ssl) {
  X509* peer = SSL_get1_peer_certificate(ssl);
  if (!peer) return {};
  TFtpRemoteCertificate result = DescribeCertificate(peer);
  X509_free(peer);
  return result;
}

TFtpRemoteCertificate FtpTlsContext::DescribeCertificate(X509* certificate) {
  TFtpRemoteCertificate result;
  result.Name = CommonName(certificate);
  result.Subject = NameText(X509_get_subject_name(certificate));
  result.Issuer = NameText(X509_get_issuer_name(certificate));
  result.NotBefore = TimeText(X509_get0_notBefore(certificate));
  result.NotAfter = TimeText(X509_get0_notAfter(certificate));
  AddAlternativeNames(certificate, result);
  // SHA-256 as upper-case hex pairs joined by colons: bytes 0xAB 0x01 give "AB:01", and 32 bytes
  // give 95 characters. A failed digest leaves the fingerprint empty.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (X509_digest(certificate, EVP_sha256(), digest, &length)) {
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned int i = 0; i < length; ++i) {
      if (i) result.Fingerprint += ':';
      result.Fingerprint += hex[digest[i] >> 4];
      result.Fingerprint += hex[digest[i] & 15];
    }
  }
  return result;
}
