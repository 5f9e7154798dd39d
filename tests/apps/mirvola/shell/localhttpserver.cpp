/*
 * Runs a small HTTP server on the loopback address for tests that need real replies, including
 * ones that stall or go on without end. One thread accepts a connection, reads the request head,
 * records its target, sends the reply set beforehand, then closes and takes the next. A mutex
 * guards the reply and the targets shared with the test's thread, and waits for input last at most
 * 20 ms so that the stop flag is seen.
 */
#include "localhttpserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// False once the client has gone or the server stops.
bool SendAll(int connection, const std::string& data, const std::atomic<bool>& stop) {
    std::size_t sent = 0;
    while (sent < data.size() && !stop) {
        // send may take only part of the data, so the loop goes on from what was sent.
        // MSG_NOSIGNAL gives an error return where SIGPIPE could end the process.
        const ssize_t n = send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return !stop;
}

} // namespace

LocalHttpServer::LocalHttpServer() {
    // The request must reach this server, not a proxy the machine may name for the world outside.
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("no socket");
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads which one it was.
    address.sin_port = 0;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, as Serve needs the listening socket.
    thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    stop_ = true;
    // Joined before the socket is closed, because Serve polls it until it ends.
    thread_.join();
    close(listener_);
}

std::string LocalHttpServer::Base() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// Takes effect for requests whose head is read later; a reply under way uses its own copy.
void LocalHttpServer::SetReply(const ServerReply& reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_ = reply;
}

std::vector<std::string> LocalHttpServer::Targets() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return targets_;
}

void LocalHttpServer::Serve() {
    while (!stop_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (poll(&waiting, 1, 20) <= 0) continue;
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        Answer(connection);
        close(connection);
    }
}

void LocalHttpServer::Answer(int connection) {
    std::string request;
    char buffer[4096];
    // Ends at the blank line after the headers or at the size cap; a request cut off there is
    // answered all the same.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && !stop_) {
        pollfd waiting{connection, POLLIN, 0};
        if (poll(&waiting, 1, 20) <= 0) continue;
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    ServerReply reply;
    {
        // Held for this block only, since sending can last until the client leaves and would block
        // SetReply and Targets.
        std::lock_guard<std::mutex> lock(mutex_);
        // In "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the 6 characters from 4 on give
        // /a?x=1.
        const std::size_t first = request.find(' ');
        const std::size_t second = request.find(' ', first + 1);
        if (first != std::string::npos && second != std::string::npos)
            targets_.push_back(request.substr(first + 1, second - first - 1));
        reply = reply_;
    }
    if (reply.kind == ServerReply::Kind::Silent) {
        // Nothing is written; input is read and dropped until the client closes or the server
        // stops.
        while (!stop_) {
            pollfd waiting{connection, POLLIN, 0};
            if (poll(&waiting, 1, 20) > 0 && recv(connection, buffer, sizeof buffer, 0) <= 0) return;
        }
        return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Reply\r\nContent-Type: text/plain\r\n";
    if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
    // The other kinds give no length, so the client must take the body as lasting until the
    // connection closes.
    if (reply.kind == ServerReply::Kind::Whole)
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!SendAll(connection, head, stop_)) return;
    switch (reply.kind) {
    case ServerReply::Kind::Whole:
        SendAll(connection, reply.body, stop_);
        break;
    case ServerReply::Kind::Trickle:
        while (SendAll(connection, "x", stop_)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        break;
    case ServerReply::Kind::Endless: {
        const std::string block(4096, 'x');
        while (SendAll(connection, block, stop_)) {
        }
        break;
    }
    case ServerReply::Kind::Silent:
        break;
    }
}
