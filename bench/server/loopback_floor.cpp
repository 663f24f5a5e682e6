// The loopback floor of the server's read benchmarks: an epoll loop per thread that answers every
// HTTP request with one fixed answer read from a file, with no parsing beyond finding where each
// request ends. What it serves on two cores is what any server could serve with answers of that
// size over loopback; the server's own figures are read against it (bench/server/loopback_floor.sh).
//
//   loopback_floor PORT ANSWER_FILE THREADS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

std::string answer;
int port = 0;

// One listening socket per thread (SO_REUSEPORT): the kernel deals the connections out.
void Serve() {
    const int one = 1;
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(listener, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1024)) {
        std::perror("loopback_floor: bind");
        std::exit(1);
    }
    const int poll = epoll_create1(0);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener;
    epoll_ctl(poll, EPOLL_CTL_ADD, listener, &event);
    std::unordered_map<int, std::string> pending;
    std::vector<epoll_event> events(256);
    std::vector<char> buffer(65536);
    for (;;) {
        const int ready = epoll_wait(poll, events.data(), static_cast<int>(events.size()), -1);
        for (int i = 0; i < ready; ++i) {
            const int fd = events[i].data.fd;
            if (fd == listener) {
                for (int client; (client = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
                    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    epoll_event readable{};
                    readable.events = EPOLLIN;
                    readable.data.fd = client;
                    epoll_ctl(poll, EPOLL_CTL_ADD, client, &readable);
                }
                continue;
            }
            const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
            if (got <= 0) {
                close(fd);
                pending.erase(fd);
                continue;
            }
            std::string& in = pending[fd];
            in.append(buffer.data(), static_cast<std::size_t>(got));
            for (;;) {
                const std::size_t end = in.find("\r\n\r\n");
                if (end == std::string::npos) break;
                std::size_t body = 0;
                std::size_t length = in.find("Content-Length:");
                if (length == std::string::npos) length = in.find("content-length:");
                if (length != std::string::npos && length < end)
                    body = std::strtoul(in.c_str() + length + 15, nullptr, 10);
                if (in.size() < end + 4 + body) break;
                in.erase(0, end + 4 + body);
                send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: loopback_floor PORT ANSWER_FILE THREADS\n");
        return 2;
    }
    port = std::atoi(argv[1]);
    std::ifstream file(argv[2], std::ios::binary);
    answer.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    std::vector<std::thread> threads;
    for (int i = 0; i < std::atoi(argv[3]); ++i) threads.emplace_back(Serve);
    for (auto& thread : threads) thread.join();
}
