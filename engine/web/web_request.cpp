// The web worker: one thread drives every transfer through a libcurl multi handle, so
// many requests run at once without a thread each. Results (images decoded here, off
// the main thread) wait in a shared record until the main thread's done() takes them.
#include "engine/web/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/arrivals.h"
#include "engine/core/runtime.h"
#include "engine/web/curl_library.h"
#include "engine/web/transfer.h"

namespace engine::web {

struct WebRequest::Shared {
  Kind kind = Kind::Text;
  std::string url;
  Limits limits;
  std::atomic<bool> abandoned{false};
  std::mutex mutex;
  std::condition_variable finishedSignal;
  bool finished = false;
  bool ok = false;
  int status = 0;
  std::string text;
  std::string error;
  Image image;

  void finish(bool success, int httpStatus, std::string body, std::string message, Image img = {}) {
    std::lock_guard lock(mutex);
    ok = success;
    status = httpStatus;
    text = std::move(body);
    error = std::move(message);
    image = std::move(img);
    finished = true;
    finishedSignal.notify_all();
  }
};

namespace {

class Client {
 public:
  // libcurl is loaded here, on the thread of the first request, and not by the worker: a
  // process that ends while a thread of its own is still starting libcurl (its TLS set-up
  // included) deadlocks in its exit, against the TLS library's exit handler.
  Client() {
    curl_ = curlApi(&why_);
    if (curl_) multi_ = curl_->multiInit();
    if (curl_ && !multi_) why_ = "cannot start libcurl's transfers";
    if (multi_) worker_ = std::thread([this] { run(); });
  }
  ~Client() {
    if (!multi_) return;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    curl_->multiWakeup(multi_);
    worker_.join();
    curl_->multiCleanup(multi_);
  }

  void submit(std::shared_ptr<WebRequest::Shared> s) {
    // Without libcurl every request fails at once, with the reason.
    if (!multi_) {
      s->finish(false, 0, {}, s->url.substr(0, 200) + ": " + why_);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(s));
      ++count_;
    }
    curl_->multiWakeup(multi_);
  }
  int count() const { return count_.load(); }

 private:
  struct Active {
    CURL* easy = nullptr;
    std::shared_ptr<WebRequest::Shared> shared;
    std::unique_ptr<Transfer> transfer;
  };

  void begin(std::shared_ptr<WebRequest::Shared> s) {
    auto a = std::make_unique<Active>();
    a->easy = curl_->easyInit();
    a->shared = std::move(s);
    a->transfer = std::make_unique<Transfer>();
    a->transfer->url = a->shared->url;
    a->transfer->maxBytes =
        a->shared->kind == WebRequest::Kind::Image ? a->shared->limits.maxImageBytes : a->shared->limits.maxTextBytes;
    a->transfer->configure(a->easy, a->shared->limits, nullptr, nullptr);
    curl_->easySetopt(a->easy, CURLOPT_PRIVATE, a.get());
    curl_->multiAddHandle(multi_, a->easy);
    active_.push_back(std::move(a));
  }

  void complete(Active& a, CURLcode code) {
    curl_->easyGetinfo(a.easy, CURLINFO_RESPONSE_CODE, &a.transfer->status);
    const int status = static_cast<int>(a.transfer->status);
    if (auto r = a.transfer->outcome(code); !r) {
      // An error page or half a body is not the resource: the caller gets the reason only.
      a.shared->finish(false, status, {}, r.error());
    } else if (a.shared->kind == WebRequest::Kind::Image) {
      auto img = decodeImage(a.transfer->body, a.shared->limits.maxImagePixels, a.shared->limits.maxImageSide);
      if (img)
        a.shared->finish(true, status, {}, {}, std::move(img.value()));
      else
        a.shared->finish(false, status, {}, a.shared->url + ": " + img.error());
    } else {
      a.shared->finish(true, status, std::move(a.transfer->body), {});
    }
  }

  void release(Active& a) {
    curl_->multiRemoveHandle(multi_, a.easy);
    curl_->easyCleanup(a.easy);
    a.easy = nullptr;
    --count_;
  }

  void run() {
    for (;;) {
      std::deque<std::shared_ptr<WebRequest::Shared>> fresh;
      {
        std::lock_guard lock(mutex_);
        if (stop_) break;
        fresh.swap(incoming_);
      }
      for (auto& s : fresh) begin(std::move(s));
      int running = 0;
      curl_->multiPerform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_->multiInfoRead(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Active* a = nullptr;
        curl_->easyGetinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&a));
        complete(*a, msg->data.result);
        release(*a);
      }
      // A request nobody holds any more is not worth finishing.
      for (auto& a : active_)
        if (a->easy && a->shared->abandoned) release(*a);
      std::erase_if(active_, [](const auto& a) { return a->easy == nullptr; });
      curl_->multiPoll(multi_, nullptr, 0, 200, nullptr);
    }
    for (auto& a : active_)
      if (a->easy) release(*a);
    active_.clear();
  }

  const CurlApi* curl_ = nullptr;
  CURLM* multi_ = nullptr;
  std::string why_;
  std::mutex mutex_;
  bool stop_ = false;
  std::deque<std::shared_ptr<WebRequest::Shared>> incoming_;
  std::vector<std::unique_ptr<Active>> active_;
  std::atomic<int> count_{0};
  std::thread worker_;
};

Client& client() {
  static Client c;
  return c;
}

}  // namespace

WebRequest::WebRequest(Kind kind, std::string url) : kind_(kind), url_(std::move(url)) {}

WebRequest::~WebRequest() {
  if (shared_) shared_->abandoned = true;
}

std::shared_ptr<WebRequest> WebRequest::get(std::string url) { return start(Kind::Text, std::move(url)); }
std::shared_ptr<WebRequest> WebRequest::getImage(std::string url) { return start(Kind::Image, std::move(url)); }

std::shared_ptr<WebRequest> WebRequest::start(Kind kind, std::string url) {
  auto req = std::make_shared<WebRequest>(kind, url);
  req->shared_ = std::make_shared<Shared>();
  req->shared_->kind = kind;
  req->shared_->url = url;
  req->shared_->limits = limits();
  req->serial_ = nextArrivalSerial(ArrivalKind::Download);
  req->askedFrame_ = Runtime::exists() ? Runtime::current().time().frameCount() : 0;
  if (!isFetchableUrl(url)) {
    req->shared_->finish(false, 0, {}, "refused address '" + url.substr(0, 200) + "' (http and https only)");
    return req;
  }
  client().submit(req->shared_);
  return req;
}

bool WebRequest::done() {
  if (done_) return true;
  std::unique_lock lock(shared_->mutex);
  // The frame the answer reaches the game is the arrival pacer's to say; taken before the
  // transfer has ended, this waits for it (the transfer's own timeouts bound the wait).
  const uint64_t frame = Runtime::exists() ? Runtime::current().time().frameCount() : askedFrame_;
  if (!takeArrival({ArrivalKind::Download, serial_, askedFrame_, frame, shared_->finished})) return false;
  shared_->finishedSignal.wait(lock, [&] { return shared_->finished; });
  done_ = true;
  ok_ = shared_->ok;
  status_ = shared_->status;
  text_ = std::move(shared_->text);
  error_ = std::move(shared_->error);
  image_ = std::move(shared_->image);
  return true;
}

detail::UntilAwaiter WebRequest::wait() {
  // The awaiter holds the request alive: a sequence's wait must not outlive it.
  std::shared_ptr<WebRequest> self = shared_from_this();
  return {[self] { return self->done(); }};
}

int activeTransfers() { return client().count(); }

}  // namespace engine::web
