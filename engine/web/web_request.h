#pragma once
/// GET requests for text and images, carried out off the main thread. The result is
/// handed over on the main thread: done() (called there, e.g. by a timed sequence's
/// wait) takes it over, and from then on ok/status/text/error/image stay as they are.
///
///   auto req = engine::web::WebRequest::get(entry.TextUrl);
///   co_await req->wait();
///   if (req->ok()) entry.Link = req->text();
///
/// A response outside 2xx, a timeout, a body over the cap, a refused address or (for
/// images) a body that does not decode is a failure with a one-line error and no text.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/task.h"
#include "engine/web/image.h"

namespace engine::web {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Kind { Text, Image };
  struct Shared;

  /// Start fetching a text resource.
  static std::shared_ptr<WebRequest> get(std::string url);
  /// Start fetching and decoding an image.
  static std::shared_ptr<WebRequest> getImage(std::string url);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  /// Main thread: true once the transfer has ended (either way) and the arrival pacer
  /// takes it this frame; takes the result over.
  bool done();
  /// An awaiter for timed sequences that resumes once done().
  detail::UntilAwaiter wait();
  bool ok() const { return ok_; }
  /// HTTP status of the final response (0 when none arrived).
  int status() const { return status_; }
  const std::string& text() const { return text_; }
  const std::string& error() const { return error_; }
  /// The decoded image of a successful image request, else null.
  const Image* image() const { return ok_ && kind_ == Kind::Image ? &image_ : nullptr; }
  const std::string& url() const { return url_; }
  Kind kind() const { return kind_; }

  explicit WebRequest(Kind kind, std::string url);

 private:
  static std::shared_ptr<WebRequest> start(Kind kind, std::string url);
  Kind kind_;
  std::string url_;
  std::shared_ptr<Shared> shared_;
  uint64_t serial_ = 0;  // of its arrival (engine/core/arrivals.h)
  uint64_t askedFrame_ = 0;
  bool done_ = false;
  bool ok_ = false;
  int status_ = 0;
  std::string text_;
  std::string error_;
  Image image_;
};

/// Transfers still running (for tests and the shutdown path).
int activeTransfers();

}  // namespace engine::web
