/*
 * Screens each URL for http or https and hands an accepted request, wrapped in a Transfer, to a
 * Worker thread. A refusal goes through the dispatcher as well, so `get` itself never calls the
 * callback. The awaitable `get` is built on the callback one and so shares its check and its
 * timeout override.
 */
#include "HttpClient.h"

#include <cmath>
#include <mutex>
#include <utility>

#include <curl/curl.h>

#include "engine/Engine.h"
#include "net/Transfer.h"
#include "net/Worker.h"

namespace net {

namespace {

std::once_flag gCurlReady;

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

}  // namespace

HttpClient::HttpClient(engine::Engine& engine) : dispatcher_(engine.dispatcher()) {
    // curl's global set-up is not thread-safe: done once, before this client's worker starts.
    std::call_once(gCurlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    worker_ = std::make_unique<Worker>();
}

// Defined here because the header only forward-declares Worker, and unique_ptr needs the whole
// type to delete it.
HttpClient::~HttpClient() = default;

bool HttpClient::allowsUrl(const std::string& url) {
    // Parsed by curl itself, so the scheme checked is the one the transfer would use.
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    // With flags 0 curl supplies no default scheme, so a bare host name fails to parse and is
    // refused.
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return false;
    char* schemeText = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &schemeText, 0) != CURLUE_OK) return false;
    const std::unique_ptr<char, TextDeleter> scheme(schemeText);
    return curl_strequal(scheme.get(), "http") || curl_strequal(scheme.get(), "https");
}

engine::Completion<Response> HttpClient::get(std::string url, Options options) {
    engine::Completion<Response> completion;
    get(std::move(url), options,
        [completion](Response response) mutable { completion.complete(std::move(response)); });
    return completion;
}

void HttpClient::get(std::string url, Options options, Callback onDone) {
    if (!allowsUrl(url)) {
        Response refused;
        // `kind` and `status` keep their defaults, TransportError and 0.
        refused.error = "refused url: " + url;
        dispatcher_.post([onDone = std::move(onDone), refused = std::move(refused)]() mutable {
            onDone(std::move(refused));
        });
        return;
    }
    // `options` is this call's own copy, so the override leaves the caller's limits unchanged.
    if (totalTimeout_) options.totalTimeout = *totalTimeout_;
    worker_->add(std::make_unique<Transfer>(url, options, std::move(onDone), dispatcher_));
}

void HttpClient::overrideTotalTimeout(double seconds) {
    if (std::isfinite(seconds) && seconds > 0.0) totalTimeout_ = seconds;
}

}  // namespace net
