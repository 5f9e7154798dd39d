// A small HTTP server on 127.0.0.1 for the update check's tests: it answers every request with the
// reply it was given, and can also trickle bytes, send without end or never answer, as a bad server
// would. It records each request's target.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ServerReply {
    enum class Kind {
        Whole,   // status, headers and body, then the connection closes
        Trickle, // headers, then one body byte every few milliseconds until the client gives up
        Endless, // headers, then body bytes as fast as they go until the client gives up
        Silent,  // reads the request and sends nothing
    };
    Kind kind = Kind::Whole;
    int status = 200;
    std::string body;
    std::string location; // a Location header when not empty
};

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:PORT/"
    std::string Base() const;
    int Port() const { return port_; }
    void SetReply(const ServerReply& reply);
    // The request targets received so far, such as "/check.php?product=...".
    std::vector<std::string> Targets() const;

private:
    void Serve();
    void Answer(int connection);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    ServerReply reply_;
    std::vector<std::string> targets_;
    std::thread thread_;
};
