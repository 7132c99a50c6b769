// The test server. Plain POSIX sockets: poll with a short timeout so that stop() is
// noticed by every connection thread, including those that hold a stalled response.
#include "tests/engine/web/local_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace engine::test {

namespace {

// Loops because one send may take only part of the data. MSG_NOSIGNAL turns a write to a closed
// connection into an error return; without it SIGPIPE would by default end the whole test process.
bool sendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string lower(std::string s) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char above 127 can become.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

}  // namespace

LocalServer::LocalServer(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) throw std::runtime_error("test server: socket failed");
  const int yes = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, so servers running side by side don't collide;
  // getsockname below reads back the one chosen.
  addr.sin_port = 0;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 64) != 0)
    throw std::runtime_error("test server: bind/listen on 127.0.0.1 failed");
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, since the thread uses listenFd_ at once.
  acceptor_ = std::thread([this] { acceptLoop(); });
}

// The order matters. Joining the acceptor first means nothing can add to connections_ afterwards.
// The threads are then swapped out and joined without the lock, because serve() takes mutex_
// itself and joining under it could deadlock.
LocalServer::~LocalServer() {
  stopping_ = true;
  acceptor_.join();
  ::close(listenFd_);
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    threads.swap(connections_);
  }
  for (auto& t : threads) t.join();
}

std::string LocalServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<HttpRequest> LocalServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LocalServer::setHandler(Handler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

// Returns a copy so that serve() can run the handler with mutex_ released; a handler may then call
// requests() or setHandler() without deadlock.
LocalServer::Handler LocalServer::handler() const {
  std::lock_guard lock(mutex_);
  return handler_;
}

void LocalServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] {
      serve(fd);
      ::close(fd);
    });
  }
}

// Keeps the connection open, sending nothing, until the client leaves or the server stops.
void LocalServer::holdUntilClientLeaves(int fd) {
  char buf[256];
  while (!stopping_) {
    pollfd p{fd, POLLIN, 0};
    // Bytes the client still sends are read and dropped; only a close or an error ends the hold
    // early.
    if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) return;
  }
}

void LocalServer::serve(int fd) {
  // Read the head, then as much body as Content-Length announces.
  std::string data;
  size_t headEnd = std::string::npos;
  size_t bodyLength = 0;
  char buf[8192];
  while (!stopping_) {
    // headEnd is the offset of the blank line's four bytes. With a 50-byte head and Content-Length
    // 7, reading stops at 50 + 4 + 7 = 61 bytes.
    if (headEnd != std::string::npos && data.size() >= headEnd + 4 + bodyLength) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    data.append(buf, static_cast<size_t>(n));
    // Searches everything received so far, so a terminator split across two reads is still found.
    if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
      const std::string head = lower(data.substr(0, headEnd));
      const size_t cl = head.find("content-length:");
      // 15 is the length of "content-length:". stoul skips the space and stops at the line's end,
      // so "content-length: 7" gives 7. Without the header the body length stays 0.
      if (cl != std::string::npos) bodyLength = std::stoul(head.substr(cl + 15));
    }
  }
  if (stopping_) return;

  HttpRequest req;
  const std::string head = data.substr(0, headEnd);
  const size_t lineEnd = head.find("\r\n");
  const std::string first = head.substr(0, lineEnd);
  const size_t sp1 = first.find(' '), sp2 = first.find(' ', sp1 + 1);
  req.method = first.substr(0, sp1);
  // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, so this takes 3 characters from offset 4:
  // "/ok".
  req.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
  // Here at points to the line break before each header, hence the + 2. The last header has no
  // break after it, so next is npos and ends the loop.
  for (size_t at = lineEnd; at != std::string::npos && at < head.size();) {
    const size_t next = head.find("\r\n", at + 2);
    const std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      // An empty or all-space value gives npos here, which erases it to an empty string.
      value.erase(0, value.find_first_not_of(' '));
      req.headers.emplace_back(lower(line.substr(0, colon)), value);
    }
    at = next;
  }
  req.body = data.substr(headEnd + 4, bodyLength);
  {
    std::lock_guard lock(mutex_);
    // Recorded before the handler runs and before any reply, so a test can see a request that is
    // never answered.
    requests_.push_back(req);
  }
  const HttpResponse res = handler()(req);

  std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + reason(res.status) + "\r\n";
  out += "Content-Type: " + res.contentType + "\r\nConnection: close\r\n";
  switch (res.mode) {
    case HttpResponse::Mode::Normal:
      // Without a length, the client learns where the body ends from the connection closing.
      if (res.sendLength) out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
      sendAll(fd, out + "\r\n" + res.body);
      return;
    case HttpResponse::Mode::Redirect:
      sendAll(fd,
              "HTTP/1.1 302 Found\r\nLocation: " + res.location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    case HttpResponse::Mode::Stall:
      // Promises 100 bytes whatever the body holds: after "abc" the client keeps waiting for 97
      // more.
      out += "Content-Length: 100\r\n\r\n";
      sendAll(fd, out + res.body);
      holdUntilClientLeaves(fd);
      return;
    case HttpResponse::Mode::Silent: holdUntilClientLeaves(fd); return;
    case HttpResponse::Mode::Trickle:
      if (!sendAll(fd, out + "\r\n")) return;
      while (!stopping_ && sendAll(fd, "x")) {
        pollfd p{fd, POLLIN, 0};
        // The poll also sets the pace: with a quiet client it waits its full 20 ms between bytes.
        if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) return;
      }
      return;
    case HttpResponse::Mode::Endless: {
      if (!sendAll(fd, out + "\r\n")) return;
      const std::string chunk(16384, 'x');
      // There is no pause here; a failed send, once the client has gone, or the stop flag ends the
      // loop.
      while (!stopping_ && sendAll(fd, chunk)) {
      }
      return;
    }
  }
}

}  // namespace engine::test
