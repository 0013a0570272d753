/*
 * Sets up one curl GET, collects its body and turns curl's result into a Response. While the
 * worker drives the transfer, curl calls `receive` for each piece of the body; `deliver` then
 * posts what `respond` makes of the outcome. `body_` and `overLimit_` carry the state from one to
 * the other.
 */
#include "Transfer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace net {

namespace {

constexpr long kMaxRedirects = 5;
constexpr const char* kWebProtocols = "http,https";

/// curl reads a timeout of 0 as "none": anything shorter than a millisecond becomes one.
long toMilliseconds(double seconds) {
    // 0.0002 s rounds to 0 and is raised to 1; 2.5 s gives 2500.
    return std::max(1L, std::lround(seconds * 1000.0));
}

}  // namespace

Transfer::Transfer(const std::string& url, const Options& options, HttpClient::Callback onDone,
                   engine::Dispatcher& dispatcher)
    : easy_(curl_easy_init()),
      bodyLimit_(options.bodyLimit),
      onDone_(std::move(onDone)),
      dispatcher_(dispatcher),
      work_(std::make_unique<engine::Dispatcher::Work>(dispatcher)) {
    // A null handle is left for Worker::adoptQueued, which delivers CURLE_FAILED_INIT for it.
    if (!easy_) return;
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, kWebProtocols);
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Signals act on the whole process, so curl must not use them for timeouts on a worker thread.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, toMilliseconds(options.connectTimeout));
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, toMilliseconds(options.totalTimeout));
    // Refuses an announced length at once; `receive` catches bodies of unannounced length.
    curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bodyLimit_));
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::receive);
    // curl keeps this address, so the object must not move while the transfer runs.
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
}

Transfer::~Transfer() {
    if (easy_) curl_easy_cleanup(easy_);
}

std::size_t Transfer::receive(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    // The stored size never passes the limit, so the subtraction cannot wrap. With a limit of 1000
    // and 900 stored, 100 more bytes fit and 101 stop the transfer.
    if (bytes > transfer.bodyLimit_ - transfer.body_.size()) {
        transfer.overLimit_ = true;
        return 0;  // anything but `bytes` makes curl stop with an error
    }
    transfer.body_.append(data, bytes);
    return bytes;
}

Response Transfer::respond(CURLcode code) {
    Response response;
    // Tested first, because a stop in `receive` arrives here as a plain write error.
    if (overLimit_ || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = "body larger than " + std::to_string(bodyLimit_) + " bytes";
        return response;
    }
    if (code != CURLE_OK) {
        response.error = errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(code);
        return response;
    }
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(body_);
    if (response.status >= 400) {
        response.kind = Response::HttpError;
        response.error = "HTTP " + std::to_string(response.status);
        return response;
    }
    response.kind = Response::Ok;
    return response;
}

// Call once only: the callback is moved out, and so is the body when the server answered.
void Transfer::deliver(CURLcode code) {
    dispatcher_.post([onDone = std::move(onDone_), response = respond(code)]() mutable {
        onDone(std::move(response));
    });
    // After the post: a wait for idle that returns has the result queued.
    work_.reset();
}

}  // namespace net
