// SOCKS 4 and SOCKS 5 (with user and password) client handshakes.
#include "ftp/control/FtpControlProxy.h"

#include <arpa/inet.h>
#include <netdb.h>

namespace {

// ReadSome may return fewer bytes than asked, so this loops until size bytes have arrived. A zero
// count means the proxy closed the connection.
std::string ReadExactly(FtpSocket& socket, size_t size, const FtpWait& wait) {
  std::string data(size, '\0');
  size_t done = 0;
  while (done < size) {
    const size_t got = socket.ReadSome(&data[done], size - done, wait);
    if (got == 0) throw EFtpError("The proxy closed the connection");
    done += got;
  }
  return data;
}

// SOCKS 4 carries a 4-byte IPv4 address, so the name is resolved here and only the first result is
// used.
in_addr ResolveIpv4(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
    throw EFtpError("Host not found: " + host);
  const in_addr address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return address;
}

std::string PortBytes(int port) {
  // Big-endian order: port 21 gives the bytes 0x00 and 0x15.
  return std::string{static_cast<char>((port >> 8) & 0xFF), static_cast<char>(port & 0xFF)};
}

} // namespace

void Socks4Connect(FtpSocket& proxy, const std::string& host, int port, const std::string& userId,
                   const FtpWait& wait) {
  const in_addr address = ResolveIpv4(host);
  // Version 4, command 1 (connect), then the port, the address (s_addr is already in network
  // order), the user id and a terminating NUL.
  std::string request{4, 1};
  request += PortBytes(port);
  request.append(reinterpret_cast<const char*>(&address.s_addr), 4);
  request += userId;
  request += '\0';
  proxy.WriteAll(request, wait);
  const std::string reply = ReadExactly(proxy, 8, wait);
  // The reply is 8 bytes, and its second byte is 0x5A only when the request was granted.
  if (static_cast<unsigned char>(reply[1]) != 0x5A)
    throw EFtpError("The SOCKS proxy refused the connection (code " +
                    std::to_string(static_cast<unsigned char>(reply[1])) + ")");
}

void Socks5Connect(FtpSocket& proxy, const std::string& host, int port, const std::string& user,
                   const std::string& password, const FtpWait& wait) {
  // Each of these lengths travels in a single byte.
  if (host.size() > 255 || user.size() > 255 || password.size() > 255)
    throw EFtpError("Name too long for the SOCKS proxy");
  const bool withLogin = !user.empty();
  // Version 5 and the offered methods: 0 (none) alone, or 0 and 2 (user and password) when a user
  // is set.
  proxy.WriteAll(withLogin ? std::string{5, 2, 0, 2} : std::string{5, 1, 0}, wait);
  const std::string choice = ReadExactly(proxy, 2, wait);
  if (choice[0] != 5) throw EFtpError("The proxy does not speak SOCKS 5");
  const unsigned char method = static_cast<unsigned char>(choice[1]);
  if (method == 2 && withLogin) {
    // Sub-negotiation version 1, then the user and the password, each prefixed by its length. A
    // status byte of 0 means success.
    std::string login{1};
    login += static_cast<char>(user.size());
    login += user;
    login += static_cast<char>(password.size());
    login += password;
    proxy.WriteAll(login, wait);
    const std::string status = ReadExactly(proxy, 2, wait);
    if (status[1] != 0) throw EFtpError("The SOCKS proxy refused the user name or password");
  } else if (method != 0) {
    throw EFtpError("The SOCKS proxy accepts none of the offered login methods");
  }
  // Connect with address type 3 (domain name), so the proxy resolves the target itself.
  std::string request{5, 1, 0, 3};
  request += static_cast<char>(host.size());
  request += host;
  request += PortBytes(port);
  proxy.WriteAll(request, wait);
  const std::string head = ReadExactly(proxy, 4, wait);
  if (head[1] != 0)
    throw EFtpError("The SOCKS proxy refused the connection (code " +
                    std::to_string(static_cast<unsigned char>(head[1])) + ")");
  size_t rest = 0;
  // The bound address that follows is 4 bytes (IPv4), 16 bytes (IPv6) or length-prefixed (name).
  // It is read with its 2 port bytes and then discarded; for IPv4 that is 6 more bytes.
  switch (head[3]) {
  case 1: rest = 4; break;
  case 4: rest = 16; break;
  case 3: rest = static_cast<unsigned char>(ReadExactly(proxy, 1, wait)[0]); break;
  default: throw EFtpError("The SOCKS proxy sent an unknown address type");
  }
  ReadExactly(proxy, rest + 2, wait);
}
