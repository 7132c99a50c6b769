#pragma once
/// A small HTTP/1.1 server on 127.0.0.1 for tests: one thread per connection, one
/// request per connection, answers from a handler. Stops and joins in its destructor.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {

struct HttpRequest {
  std::string method;
  std::string path;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
};

struct HttpResponse {
  enum class Mode {
    Normal,    // status, headers and body, then close
    Stall,     // headers and the first bytes of body, then nothing until the client gives up
    Endless,   // no length, body bytes for as long as the client reads
    Redirect,  // 302 to `location`
    Silent,    // reads the request, then sends nothing at all until the client gives up
    Trickle,   // headers without a length, then a byte every 20 ms for as long as the client reads
  };
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  Mode mode = Mode::Normal;
  std::string location;
  bool sendLength = true;
};

class LocalServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  explicit LocalServer(Handler handler);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  int port() const { return port_; }
  /// "http://127.0.0.1:<port><path>"
  std::string url(const std::string& path) const;
  /// Requests received so far, in arrival order.
  std::vector<HttpRequest> requests() const;
  void setHandler(Handler handler);

 private:
  void acceptLoop();
  void serve(int fd);
  void holdUntilClientLeaves(int fd);
  Handler handler() const;

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  Handler handler_;
  std::vector<HttpRequest> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace engine::test
