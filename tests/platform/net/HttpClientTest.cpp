// GET over a real loopback server: results, failures, refusals, and the frame results land in.
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <httplib.h>

#include "engine/Component.h"
#include "net/HttpClient.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"
#include "support/SilentServer.h"

namespace {

using net::Response;
using testing::HasSubstr;
using testing_support::EngineFixture;
using testing_support::LoopbackServer;
using testing_support::SilentServer;

/// The milliseconds after which the transfer gave up, as its error says ("... timed out after
/// 512 milliseconds ..."); -1 when it does not say.
long millisecondsBeforeTimeout(const std::string& error) {
    static const std::regex after("timed out after ([0-9]+) milliseconds");
    std::smatch found;
    if (!std::regex_search(error, found, after)) return -1;
    return std::stol(found[1].str());
}

/// The limit that fired is the one of `seconds`, not the request's 15 s default: about that
/// long (the transfer's own clock may say a few milliseconds short of it), and far below the
/// default even on a loaded machine.
void expectTimedOutAfter(const Response& r, double seconds) {
    constexpr long kClockSlack = 20;
    EXPECT_EQ(r.kind, Response::TransportError);
    const long limit = static_cast<long>(seconds * 1000.0);
    const long waited = millisecondsBeforeTimeout(r.error);
    EXPECT_GE(waited, limit - kClockSlack) << r.error;
    EXPECT_LT(waited, limit + 4000) << r.error;
}

class HttpClientTest : public EngineFixture {
protected:
    HttpClientTest() {
        httplib::Server& routes = server_.routes();
        routes.Get("/hello",
                   [](const auto&, auto& res) { res.set_content("hello", "text/plain"); });
        routes.Get("/bytes", [](const auto&, auto& res) {
            res.set_content(std::string("\0\xff\x01z", 4), "application/octet-stream");
        });
        routes.Get("/missing", [](const auto&, auto& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        routes.Get("/broken", [](const auto&, auto& res) { res.status = 500; });
        routes.Get(R"(/sized/(\d+))", [](const auto& req, auto& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        // No length announced: the limit must hold while the body streams in.
        routes.Get(R"(/chunked/(\d+))", [](const auto& req, auto& res) {
            const std::string body(std::stoul(req.matches[1]), 'x');
            res.set_chunked_content_provider("text/plain", [body](std::size_t, auto& sink) {
                sink.write(body.data(), body.size());
                sink.done();
                return true;
            });
        });
        routes.Get("/to-hello", [](const auto&, auto& res) { res.set_redirect("/hello"); });
        routes.Get("/to-file",
                   [](const auto&, auto& res) { res.set_redirect("file:///etc/hostname"); });
        server_.start();
    }

    std::string url(const std::string& path) const { return server_.url(path); }

    net::HttpClient& client() { return engine_.service<net::HttpClient>(); }

    /// Requests, lets the worker finish as the headless runner does, then steps one frame.
    Response fetch(const std::string& target, net::Options options = {}) {
        std::optional<Response> got;
        client().get(target, options, [&](Response r) { got = std::move(r); });
        engine_.dispatcher().waitForIdle();
        frames(1);
        EXPECT_TRUE(got) << target;
        return got.value_or(Response{});
    }

    LoopbackServer server_;
};

TEST_F(HttpClientTest, AnswersBecomeBodiesHttpErrorsOrTransportErrors) {
    struct Case {
        const char* path;
        std::size_t limit;
        Response::Kind kind;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {"/hello", 1 << 20, Response::Ok, 200, "hello"},
        // binary bodies come through byte for byte
        {"/bytes", 1 << 20, Response::Ok, 200, std::string("\0\xff\x01z", 4)},
        // the error page's body is kept for the caller
        {"/missing", 1 << 20, Response::HttpError, 404, "not here"},
        {"/broken", 1 << 20, Response::HttpError, 500, ""},
        {"/to-hello", 1 << 20, Response::Ok, 200, "hello"},
        // a body exactly at the limit is fine; one byte more is not, announced or streamed
        {"/sized/16", 16, Response::Ok, 200, std::string(16, 'x')},
        {"/sized/17", 16, Response::TransportError, 0, ""},
        {"/chunked/16", 16, Response::Ok, 200, std::string(16, 'x')},
        {"/chunked/17", 16, Response::TransportError, 0, ""},
        {"/to-file", 1 << 20, Response::TransportError, 0, ""},
    };
    for (const Case& c : cases) {
        net::Options options;
        options.bodyLimit = c.limit;
        const Response r = fetch(url(c.path), options);
        EXPECT_EQ(r.kind, c.kind) << c.path << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.body, c.body) << c.path;
        EXPECT_EQ(r.error.empty(), c.kind == Response::Ok) << c.path << ": " << r.error;
    }
}

TEST_F(HttpClientTest, BodyOverTheLimitSaysSo) {
    net::Options options;
    options.bodyLimit = 16;
    EXPECT_EQ(fetch(url("/chunked/17"), options).error, "body larger than 16 bytes");
    EXPECT_EQ(fetch(url("/sized/17"), options).error, "body larger than 16 bytes");
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOut) {
    SilentServer silent;
    net::Options options;
    options.totalTimeout = 0.5;
    expectTimedOutAfter(fetch(silent.url(), options), 0.5);
}

TEST_F(HttpClientTest, OverriddenTotalTimeoutReplacesTheRequestsOwn) {
    SilentServer silent;
    client().overrideTotalTimeout(0.3);
    client().overrideTotalTimeout(-1.0);  // ignored: the 0.3 s stays
    expectTimedOutAfter(fetch(silent.url()), 0.3);
}

TEST_F(HttpClientTest, OtherSchemesAreRefusedWithoutTouchingAnything) {
    const auto file = std::filesystem::temp_directory_path() / "net_tests_readable.txt";
    std::ofstream(file) << "secret";
    const std::string port = std::to_string(server_.port());
    for (const std::string& target :
         {"file://" + file.string(), "FILE://" + file.string(), "ftp://127.0.0.1:" + port + "/",
          "127.0.0.1:" + port + "/hello", std::string("not a url")}) {
        std::optional<Response> got;
        client().get(target, {}, [&](Response r) { got = std::move(r); });
        // Nothing was started, so there is nothing to wait for before the frame.
        frames(1);
        ASSERT_TRUE(got) << target;
        EXPECT_EQ(got->kind, Response::TransportError) << target;
        EXPECT_EQ(got->error, "refused url: " + target);
        EXPECT_TRUE(got->body.empty()) << target;
    }
    std::filesystem::remove(file);
}

TEST_F(HttpClientTest, ResultLandsOnTheMainThreadInTheFrameAfterTheTransferEnded) {
    frames(3);
    std::optional<std::uint64_t> landedIn;
    std::thread::id landedOn;
    client().get(url("/hello"), {}, [&](Response) {
        landedIn = engine_.frameCount();
        landedOn = std::this_thread::get_id();
    });
    engine_.dispatcher().waitForIdle();
    EXPECT_FALSE(landedIn);
    frames(1);
    EXPECT_EQ(landedIn, 4u);
    EXPECT_EQ(landedOn, std::this_thread::get_id());
}

class Downloader : public engine::Component {
public:
    engine::Sequence Fetch(std::string target) {
        const Response r = co_await engine().service<net::HttpClient>().get(std::move(target));
        engine().log().write("got " + r.body + " in frame " +
                             std::to_string(engine().frameCount()));
    }
};

TEST_F(HttpClientTest, SequenceAwaitingARequestResumesInTheFrameTheResultLands) {
    frames(2);
    auto& downloader = object("downloader").addComponent<Downloader>();
    downloader.start(downloader.Fetch(url("/hello")));
    engine_.dispatcher().waitForIdle();
    EXPECT_TRUE(lines_.empty());
    frames(1);
    EXPECT_THAT(lines_, testing::ElementsAre("got hello in frame 3"));
}

TEST_F(HttpClientTest, ShutdownCancelsRunningTransfersAndNeverDelivers) {
    SilentServer silent;
    bool delivered = false;
    {
        net::HttpClient own(engine_);
        own.get(silent.url(), {}, [&](Response) { delivered = true; });
    }
    // The cancelled request gave back its work token, and its result is never posted.
    engine_.dispatcher().waitForIdle();
    frames(1);
    EXPECT_FALSE(delivered);
}

}  // namespace
