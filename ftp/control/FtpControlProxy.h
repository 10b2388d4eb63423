// SOCKS handshakes on a connection already open to the proxy.
#pragma once

#include <string>

#include "ftp/control/FtpControlSocket.h"

// SOCKS 4: the target is resolved here (IPv4 only); userId goes in the request.
void Socks4Connect(FtpSocket& proxy, const std::string& host, int port, const std::string& userId,
                   const FtpWait& wait);

// SOCKS 5 with the target's name passed to the proxy; user name and password when a user is given.
void Socks5Connect(FtpSocket& proxy, const std::string& host, int port, const std::string& user,
                   const std::string& password, const FtpWait& wait);
