#include "device/frontend/WebServer.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <set>

#include "device/frontend/ScreenUpdate.h"
#include "device/frontend/WebPage.h"
#include "device/gdi/Png.h"

namespace pocketsim {

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

// What one request or message may hold. A request's body is never read: the
// page only asks with GET.
constexpr std::uint32_t kMaxHeaderBytes = 8 * 1024;
constexpr std::uint64_t kMaxBodyBytes = 1024;
constexpr std::size_t kMaxMessageBytes = 4 * 1024;
// A request must arrive whole within this time: a peer that trickles bytes
// holds a connection no longer.
constexpr auto kRequestTimeout = std::chrono::seconds(20);
// After a refusal, what a peer still sends is read and dropped, this much at
// most and for this long.
constexpr std::size_t kMaxDrainBytes = 64 * 1024;
constexpr auto kDrainTimeout = std::chrono::seconds(2);
// Connections at once, pages and requests together; more are closed at once.
constexpr std::size_t kMaxConnections = 32;

class Server;

// One page's WebSocket: it takes the page's input and keeps the page's
// picture and state current. One write at a time; what is newest when the
// last write ends goes next, so a slow page skips pictures instead of
// queueing them.
class Viewer : public std::enable_shared_from_this<Viewer> {
public:
    Viewer(beast::tcp_stream&& stream, Server& server);
    ~Viewer();
    void start(http::request<http::string_body> request);
    // Sends what the page lacks, when no write is under way.
    void pump();
    void tell(std::string json);
    void close();

private:
    void read();
    void on_read(error_code ec);
    void write(std::string message, bool binary);
    void gone();

    websocket::stream<beast::tcp_stream> ws_;
    Server& server_;
    beast::flat_buffer in_;
    device::gdi::Surface shown_;  // what the page shows
    std::uint64_t shown_serial_ = 0;
    std::string shown_state_;
    std::deque<std::string> notes_;  // errors for the page, oldest first
    std::string out_;                // the message being written
    bool joined_ = false;
    bool writing_ = false;
    bool gone_ = false;
};

// One HTTP connection: requests one after another until it closes or
// becomes a page's WebSocket.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket&& socket, Server& server);
    ~Connection();
    void start() { read(); }
    void close();

private:
    void read();
    void on_read(error_code ec);
    void answer(const http::request<http::string_body>& request);
    void reply(http::status status, std::string type, std::string body, bool keep_alive);
    void drain(std::size_t drained);
    void refuse(http::status status, std::string why) { reply(status, "text/plain; charset=utf-8", why + "\n", false); }

    beast::tcp_stream stream_;
    Server& server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::shared_ptr<http::response<http::string_body>> response_;
    char scratch_[4096];
    bool upgraded_ = false;
};

class Server {
public:
    explicit Server(const ServeSettings& settings) : settings_(settings), session_(settings.live) {}

    int run();

    // For connections and pages. Each registers itself while it lives, so
    // that the server can close them all when it ends: the run then returns
    // when their last handlers have run.
    const std::string& token() const { return token_; }
    void opened(Connection* c) { connections_.insert(c); }
    void closed(Connection* c) { connections_.erase(c); }
    void opened(Viewer* v) { pages_.insert(v); }
    void closed(Viewer* v) { pages_.erase(v); }
    void join(Viewer* viewer) { viewers_.insert(viewer); }
    void leave(Viewer* viewer);
    void input(Viewer* viewer, std::string_view message);
    const device::gdi::Surface& picture() const { return picture_; }
    std::uint64_t picture_serial() const { return picture_serial_; }
    const std::string& state() const { return state_; }

private:
    bool listen(std::string* why);
    void accept();
    void publish();
    void shutdown();
    void print_addresses() const;
    std::string current_state() const;

    const ServeSettings& settings_;
    net::io_context ioc_{1};
    tcp::acceptor acceptor_{ioc_};
    net::signal_set signals_{ioc_, SIGINT, SIGTERM};
    LiveSession session_;
    std::string token_;
    std::set<Connection*> connections_;
    std::set<Viewer*> pages_;    // every page's WebSocket
    std::set<Viewer*> viewers_;  // those past the handshake, which hear news
    // The page whose finger is down holds the stylus until it lifts it;
    // other pages' touches meanwhile are ignored.
    Viewer* finger_ = nullptr;
    int finger_x_ = 0;
    int finger_y_ = 0;
    device::gdi::Surface picture_;
    std::uint64_t picture_serial_ = 0;
    std::string state_;
    bool stopping_ = false;
    int status_ = 0;
};

// --- Viewer ---------------------------------------------------------------

Viewer::Viewer(beast::tcp_stream&& stream, Server& server) : ws_(std::move(stream)), server_(server) {
    server_.opened(this);
}

Viewer::~Viewer() { server_.closed(this); }

void Viewer::start(http::request<http::string_body> request) {
    // From here the WebSocket keeps time: a handshake must finish, an idle
    // page may stay as long as it likes.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.read_message_max(kMaxMessageBytes);
    // Pictures are large flat areas: deflated, a whole screen is a few kilobytes.
    websocket::permessage_deflate deflate;
    deflate.server_enable = true;
    deflate.compLevel = 1;
    ws_.set_option(deflate);
    ws_.async_accept(request, [self = shared_from_this()](error_code ec) {
        if (ec) return self->gone();
        self->joined_ = true;
        self->server_.join(self.get());
        self->read();
        self->pump();
    });
}

void Viewer::read() {
    ws_.async_read(in_, [self = shared_from_this()](error_code ec, std::size_t) { self->on_read(ec); });
}

void Viewer::on_read(error_code ec) {
    if (ec) return gone();
    if (!ws_.got_text()) {
        tell(web::error_json("messages are text"));
    } else {
        const std::string message = beast::buffers_to_string(in_.data());
        server_.input(this, message);
    }
    in_.consume(in_.size());
    read();
}

void Viewer::tell(std::string json) {
    notes_.push_back(std::move(json));
    pump();
}

void Viewer::pump() {
    if (writing_ || gone_ || !joined_) return;
    if (!notes_.empty()) {
        std::string note = std::move(notes_.front());
        notes_.pop_front();
        return write(std::move(note), false);
    }
    if (server_.state() != shown_state_) {
        shown_state_ = server_.state();
        return write(shown_state_, false);
    }
    if (server_.picture_serial() > shown_serial_) {
        const std::vector<device::gdi::Rect> regions = web::changed_regions(shown_, server_.picture());
        shown_ = server_.picture();
        shown_serial_ = server_.picture_serial();
        if (!regions.empty()) write(web::encode_update(shown_, regions), true);
    }
}

void Viewer::write(std::string message, bool binary) {
    writing_ = true;
    out_ = std::move(message);
    ws_.binary(binary);
    ws_.async_write(net::buffer(out_), [self = shared_from_this()](error_code ec, std::size_t) {
        self->writing_ = false;
        if (ec) return self->gone();
        self->pump();
    });
}

void Viewer::close() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
}

void Viewer::gone() {
    if (gone_) return;
    gone_ = true;
    if (joined_) server_.leave(this);
}

// --- Connection -------------------------------------------------------------

Connection::Connection(tcp::socket&& socket, Server& server) : stream_(std::move(socket)), server_(server) {
    server_.opened(this);
}

Connection::~Connection() { server_.closed(this); }

void Connection::close() {
    if (upgraded_) return;
    beast::error_code ignored;
    stream_.socket().close(ignored);
}

void Connection::read() {
    parser_.emplace();
    parser_->header_limit(kMaxHeaderBytes);
    parser_->body_limit(kMaxBodyBytes);
    stream_.expires_after(kRequestTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](error_code ec, std::size_t) { self->on_read(ec); });
}

void Connection::on_read(error_code ec) {
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted ||
        ec == net::error::connection_reset) {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        return;
    }
    if (ec == http::error::header_limit) return refuse(http::status::request_header_fields_too_large, "request header too large");
    if (ec == http::error::body_limit) return refuse(http::status::payload_too_large, "request body too large");
    if (ec) return refuse(http::status::bad_request, "malformed request: " + ec.message());
    answer(parser_->get());
}

void Connection::answer(const http::request<http::string_body>& request) {
    const std::optional<web::Target> target =
        web::parse_target(std::string_view(request.target().data(), request.target().size()));
    if (!target) return refuse(http::status::bad_request, "malformed request target");
    if (!web::same_token(target->token, server_.token()))
        return refuse(http::status::forbidden, "this address needs the token pocketsim printed");
    if (request.method() != http::verb::get) return refuse(http::status::method_not_allowed, "only GET is served");
    const bool keep = request.keep_alive();
    if (target->path == "/ws") {
        if (!websocket::is_upgrade(request)) return refuse(http::status::bad_request, "/ws is a WebSocket");
        upgraded_ = true;
        std::make_shared<Viewer>(std::move(stream_), server_)->start(parser_->release());
        return;
    }
    if (target->path == "/") return reply(http::status::ok, "text/html; charset=utf-8", web::page_html(), keep);
    if (target->path == "/state") return reply(http::status::ok, "application/json", server_.state(), keep);
    if (target->path == "/screen.png") {
        if (server_.picture_serial() == 0) return refuse(http::status::service_unavailable, "the device is still starting");
        return reply(http::status::ok, "image/png", device::gdi::EncodePng(server_.picture()), keep);
    }
    refuse(http::status::not_found, "no such page");
}

void Connection::reply(http::status status, std::string type, std::string body, bool keep_alive) {
    response_ = std::make_shared<http::response<http::string_body>>(status, 11);
    http::response<http::string_body>& r = *response_;
    r.set(http::field::server, "pocketsim");
    r.set(http::field::content_type, type);
    r.set(http::field::cache_control, "no-store");
    r.set("X-Content-Type-Options", "nosniff");
    r.set("Referrer-Policy", "no-referrer");
    // The page loads nothing from elsewhere, and may not.
    if (type.rfind("text/html", 0) == 0)
        r.set("Content-Security-Policy",
              "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src 'self'; "
              "img-src 'self'; frame-ancestors 'none'");
    if (status == http::status::method_not_allowed) r.set(http::field::allow, "GET");
    r.keep_alive(keep_alive);
    r.body() = std::move(body);
    r.prepare_payload();
    http::async_write(stream_, r, [self = shared_from_this(), keep_alive](error_code ec, std::size_t) {
        if (ec) return;
        if (keep_alive) return self->read();
        beast::error_code ignored;
        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        self->drain(0);
    });
}

// Reads what the peer still sends after the answer, up to a limit, before
// the socket closes: closed with bytes unread, it would be reset, and the
// peer could lose the answer (the reason a request was refused).
void Connection::drain(std::size_t drained) {
    if (drained > kMaxDrainBytes) return;
    stream_.expires_after(kDrainTimeout);
    stream_.async_read_some(net::buffer(scratch_), [self = shared_from_this(), drained](error_code ec, std::size_t n) {
        if (!ec) self->drain(drained + n);
    });
}

// --- Server -----------------------------------------------------------------

bool Server::listen(std::string* why) {
    error_code ec;
    tcp::resolver resolver(ioc_);
    const auto found = resolver.resolve(settings_.address.host, std::to_string(settings_.address.port),
                                        tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || found.empty()) {
        *why = "cannot find the host \"" + settings_.address.host + "\"" + (ec ? ": " + ec.message() : "");
        return false;
    }
    const tcp::endpoint at = found.begin()->endpoint();
    acceptor_.open(at.protocol(), ec);
    if (!ec) acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(at, ec);
    if (!ec) acceptor_.listen(net::socket_base::max_listen_connections, ec);
    if (ec) *why = "cannot listen on " + at.address().to_string() + " port " + std::to_string(at.port()) + ": " + ec.message();
    return !ec;
}

void Server::accept() {
    acceptor_.async_accept([this](error_code ec, tcp::socket socket) {
        if (stopping_ || ec == net::error::operation_aborted) return;
        if (!ec) {
            if (connections_.size() + pages_.size() < kMaxConnections)
                std::make_shared<Connection>(std::move(socket), *this)->start();
            else
                socket.close(ec);
        }
        accept();
    });
}

std::string Server::current_state() const {
    LiveState state = session_.state();
    if (!state.pictured) {
        state.width = settings_.live.options.screen_width;
        state.height = settings_.live.options.screen_height;
    }
    return web::state_json(state, session_.title());
}

// The session has news (on its thread); here, on the server's, every page hears it.
void Server::publish() {
    if (stopping_) return;
    if (session_.ended()) return shutdown();
    picture_serial_ = session_.picture(picture_serial_, picture_);
    state_ = current_state();
    for (Viewer* viewer : viewers_) viewer->pump();
}

void Server::input(Viewer* viewer, std::string_view message) {
    std::string why;
    const std::optional<web::PageInput> in = web::parse_page_input(message, &why);
    if (!in) return viewer->tell(web::error_json(why));
    switch (in->kind) {
        case web::PageInput::Kind::Touch:
            if (finger_ != nullptr && finger_ != viewer) return;
            if (finger_ == nullptr && in->touch != device::Touch::Down) return;
            finger_ = in->touch == device::Touch::Up ? nullptr : viewer;
            finger_x_ = in->x;
            finger_y_ = in->y;
            return session_.touch(in->touch, in->x, in->y);
        case web::PageInput::Kind::Key:
            return session_.key(in->key);
        case web::PageInput::Kind::Text:
            return session_.text(in->text);
    }
}

void Server::leave(Viewer* viewer) {
    viewers_.erase(viewer);
    // A page that goes away with its finger down lifts it where it was.
    if (finger_ == viewer) {
        finger_ = nullptr;
        session_.touch(device::Touch::Up, finger_x_, finger_y_);
    }
}

void Server::shutdown() {
    if (stopping_) return;
    stopping_ = true;
    error_code ignored;
    signals_.cancel(ignored);
    acceptor_.close(ignored);
    for (Viewer* page : pages_) page->close();
    for (Connection* connection : connections_) connection->close();
    status_ = session_.stop();
}

// Where to open the page: the host given, or for an address that means
// every interface, each of this machine's IPv4 addresses.
void Server::print_addresses() const {
    const tcp::endpoint at = acceptor_.local_endpoint();
    const std::string tail = ":" + std::to_string(at.port()) + "/?token=" + token_;
    std::vector<std::string> hosts;
    if (at.address().is_unspecified()) {
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) == 0) {
            for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
                if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP)) continue;
                const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
                hosts.push_back(net::ip::make_address_v4(ntohl(in->sin_addr.s_addr)).to_string());
            }
            ::freeifaddrs(list);
        }
    } else {
        hosts.push_back(at.address().is_v6() ? "[" + at.address().to_string() + "]" : at.address().to_string());
    }
    std::string text = "pocketsim: serving the device; open it with this address (it carries the token):\n";
    for (const std::string& host : hosts) text += "  http://" + host + tail + "\n";
    std::cout << text << std::flush;
}

int Server::run() {
    std::string why;
    token_ = web::make_token();
    if (token_.empty()) {
        std::fprintf(stderr, "pocketsim: no random token can be made: the kernel's random source failed\n");
        return 2;
    }
    if (!listen(&why)) {
        std::fprintf(stderr, "pocketsim: %s\n", why.c_str());
        return 2;
    }
    signals_.async_wait([this](error_code ec, int) {
        if (!ec) shutdown();
    });
    session_.on_change([this] { net::post(ioc_, [this] { publish(); }); });
    if (!session_.start(&why)) {
        std::fprintf(stderr, "pocketsim: %s\n", why.c_str());
        return 2;
    }
    state_ = current_state();
    print_addresses();
    accept();
    ioc_.run();
    return status_;
}

}  // namespace

int serve(const ServeSettings& settings) {
    Server server(settings);
    return server.run();
}

}  // namespace pocketsim
