// The edition this copy was built for.
#include "platform/core/Distribution.h"

#include "platform/core/Paths.h"
#include "platform/core/ProfileFile.h"

#include <cctype>

namespace {

// Neutral placeholders; the one place to change when the product gets real addresses.
constexpr const char* SupportAddressJpn = "support-jp@example.com";
constexpr const char* SupportAddressCis = "support-cis@example.com";
constexpr const char* SupportAddressOther = "support@example.com";
constexpr const char* WebSiteHostCis = "cis.example.com";
constexpr const char* WebSiteHostOther = "www.example.com";

} // namespace

// The whole ID is upper-cased and searched for each key as a substring, in a fixed order, so the
// first key that appears wins. For example, "jpn-cis" becomes "JPN-CIS", which matches JPN before
// CIS and gives DistributionJpn. A missing file or key falls back to the default "World".
int ReadDistributionCode(const std::string& iniFileName) {
  std::string id = TProfileFile(iniFileName).ReadString("Distribution", "ID", "World");
  for (char& c : id)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (id.find("WORLD") != std::string::npos)
    return DistributionWorld;
  if (id.find("JPN") != std::string::npos)
    return DistributionJpn;
  if (id.find("NOVAX") != std::string::npos)
    return DistributionPartner;
  if (id.find("CIS") != std::string::npos)
    return DistributionCis;
  return DistributionWorld;
}

int ReadDistributionCode() {
  return ReadDistributionCode(ProgramDir() + "Distrib.ini");
}

int DistributionCode() {
  // A function-local static is initialized once, in a thread-safe way. Later changes to
  // Distrib.ini have no effect until the next run.
  static const int code = ReadDistributionCode();
  return code;
}

// The Jpn and Cis editions have addresses of their own, and the World and Partner editions share
// the general one.
std::string GetSupportAddress() {
  switch (DistributionCode()) {
  case DistributionJpn:
    return SupportAddressJpn;
  case DistributionCis:
    return SupportAddressCis;
  default:
    return SupportAddressOther;
  }
}

std::string GetWebSiteHost() {
  return DistributionCode() == DistributionCis ? WebSiteHostCis : WebSiteHostOther;
}
