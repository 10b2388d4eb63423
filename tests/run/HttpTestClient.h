// Raw HTTP exchanges with a server running on this thread's event loop.
#pragma once

#include <QtGlobal>

#include <functional>
#include <string>
#include <vector>

struct TRawReply {
  std::string Bytes;
  bool Closed = false; // the server closed the connection (as opposed to a client-side time-out)
};

// Runs fn on a worker thread while this thread's event loop keeps running; returns when fn has returned.
void RunBesideEventLoop(const std::function<void()>& fn);

// Connects to 127.0.0.1:port, sends request, then reads until the server closes or 5 s pass.
TRawReply RawExchange(quint16 port, const std::string& request);

// The same, already on a worker thread.
TRawReply RawExchangeBlocking(quint16 port, const std::string& request);

// Sends each piece only once the server has read every byte before it, so that the server sees the pieces in
// reads of their own; then reads until the server closes or 5 s pass. Runs this thread's event loop meanwhile.
TRawReply ExchangeInPieces(quint16 port, const std::vector<std::string>& pieces);

// Connects and returns the socket, or -1.
int ConnectLoopback(quint16 port);
// Waits up to timeoutMs for the server to close the socket; false when it stayed open.
bool WaitForServerClose(int fd, int timeoutMs);

// Runs this thread's event loop until done() holds or timeoutMs pass; false on time-out.
bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs);
