// What costs the server most is limited per client address, and the slow password hash has its
// own threads: a flood of registrations, friend look-ups or support tickets from one place cannot
// starve the writers or fill the store.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "protocol/FacebookDTO.h"
#include "protocol/SupportDTO.h"
#include "tests/server/ServerTestKit.h"

namespace {

using namespace server_test;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// A POST from the loopback address `source` (every 127.x.y.z is this machine), so one test can
// speak as several clients.
unsigned PostFrom(std::uint16_t port, const std::string& source, const std::string& path,
                  const std::string& body) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.open(tcp::v4());
    socket.bind(tcp::endpoint(asio::ip::make_address(source), 0));
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request(http::verb::post, "/" + path, 11);
    request.set(http::field::host, "127.0.0.1");
    request.body() = body;
    request.prepare_payload();
    http::write(socket, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    beast::error_code ec;
    http::read(socket, buffer, response, ec);
    return ec ? 0 : response.result_int();
}

std::string Ticket(std::size_t bytes) {
    return engine::json::ToJson(SupportDTO{"player@example.com", std::string(bytes, 'x'), "orbit"});
}

TEST(CostLimits, RegistrationsArePacedPerAddress) {
    TestServer server(StoreKind::Sqlite, [](server::Settings& s) {
        s.register_per_minute = 1;
        s.register_burst = 2;
    });
    EXPECT_EQ(PostFrom(server.port(), "127.0.0.1", "register", ""), 200u);
    EXPECT_EQ(PostFrom(server.port(), "127.0.0.1", "register", ""), 200u);
    EXPECT_EQ(PostFrom(server.port(), "127.0.0.1", "register", ""), 429u);
    EXPECT_EQ(PostFrom(server.port(), "127.0.0.2", "register", ""), 200u) << "another address has its own";
    EXPECT_EQ(server.store().CountAccounts(), 3);
}

TEST(CostLimits, FriendLookUpsCountIdsAndHaveACap) {
    TestServer server(StoreKind::Sqlite, [](server::Settings& s) {
        s.max_friend_ids = 150;
        s.friend_ids_per_second = 1;
        s.friend_ids_burst = 120;
    });
    GetFriendsRequestDTO request;
    request.friendFbIds.assign(151, "12345");
    EXPECT_EQ(PostSigned(server.port(), "getFriends", request).status, 400u) << "over the cap";
    request.friendFbIds.assign(100, "12345");
    EXPECT_EQ(PostSigned(server.port(), "getFriends", request).status, 200u);
    EXPECT_EQ(PostSigned(server.port(), "getFriends", request).status, 429u) << "100 more ids at once";
    request.friendFbIds.assign(5, "12345");
    EXPECT_EQ(PostSigned(server.port(), "getFriends", request).status, 200u) << "a few still fit";
}

TEST(CostLimits, SupportTicketsHaveARateAndAStoredSizeQuota) {
    TestServer server(StoreKind::Sqlite, [](server::Settings& s) {
        s.support_tickets_per_minute = 1;
        s.support_tickets_burst = 3;
        s.support_bytes_per_day = 20'000;
    });
    EXPECT_EQ(PostFrom(server.port(), "127.0.0.1", "base/supportTicket", Ticket(16'000)), 200u);
    EXPECT_EQ(PostFrom(server.port(), "127.0.0.1", "base/supportTicket", Ticket(16'000)), 429u)
        << "over the day's stored size";
    EXPECT_EQ(PostFrom(server.port(), "127.0.0.1", "base/supportTicket", Ticket(100)), 200u);
    EXPECT_EQ(PostFrom(server.port(), "127.0.0.1", "base/supportTicket", Ticket(100)), 429u)
        << "over the rate";
    EXPECT_EQ(PostFrom(server.port(), "127.0.0.3", "base/supportTicket", Ticket(16'000)), 200u);
    EXPECT_EQ(server.store().CountRecords("support_tickets"), 3);
}

TEST(CostLimits, SlowPasswordHashesDoNotHoldUpTheWorkers) {
    TestServer server(StoreKind::Sqlite, [](server::Settings& s) {
        s.worker_threads = 1;
        s.password_threads = 1;
        s.max_queued_password_hashes = 1;
        s.password_iterations = 2'000'000;  // about half a second per hash, far longer than a ticket
    });
    std::atomic<int> registered{0};
    std::vector<std::future<unsigned>> registrations;
    for (int i = 0; i < 3; ++i) {
        registrations.push_back(std::async(std::launch::async, [&] {
            const unsigned status = Post(server.port(), "register", "").status;
            if (status == 200) ++registered;
            return status;
        }));
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    // A worker's job, sent while the hashes are still running: it does not wait for them.
    EXPECT_EQ(Post(server.port(), "base/supportTicket", Ticket(10)).status, 200u);
    EXPECT_EQ(registered.load(), 0) << "the ticket waited behind a registration";
    std::vector<unsigned> statuses;
    for (auto& r : registrations) statuses.push_back(r.get());
    // One hashing, at most one waiting, and what comes past the bounded queue refused at once.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200u) +
                  std::count(statuses.begin(), statuses.end(), 503u),
              3);
    EXPECT_GE(std::count(statuses.begin(), statuses.end(), 200u), 1);
    EXPECT_GE(std::count(statuses.begin(), statuses.end(), 503u), 1);
}

}  // namespace
