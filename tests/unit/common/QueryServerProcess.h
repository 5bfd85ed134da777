// The local query server for tests: started as its own process on a free port of 127.0.0.1 with
// the options given, killed when the object goes (it keeps nothing worth a clean stop). The server's path and
// its message classes come from the build (ORVANE_QUERY_SERVER, ORVANE_QUERY_SERVER_PROTO_DIR).
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace OrvaneTest
{
class QueryServerProcess
{
public:
    explicit QueryServerProcess(const std::vector<std::string>& options = {})
    {
        std::vector<std::string> arguments{"/usr/bin/python3", "-B", ORVANE_QUERY_SERVER, "--port", "0",
                                           "--proto-dir", ORVANE_QUERY_SERVER_PROTO_DIR};
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        m_output = pipe[0];
        if (spawned != 0)
            throw std::runtime_error("the query server could not be started");
        m_port = ReadPort();
        if (m_port <= 0)
        {
            Stop(SIGKILL);
            throw std::runtime_error("the query server did not report its port");
        }
    }
    ~QueryServerProcess()
    {
        Stop(SIGKILL);
        if (m_output >= 0)
            ::close(m_output);
    }
    QueryServerProcess(const QueryServerProcess&) = delete;
    QueryServerProcess& operator=(const QueryServerProcess&) = delete;

    int Port() const { return m_port; }
    std::string PortText() const { return std::to_string(m_port); }

    // Ends the server at once: connections to its port are refused from then on.
    void Kill() { Stop(SIGKILL); }

private:
    int ReadPort()
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline)
        {
            pollfd wait{m_output, POLLIN, 0};
            if (::poll(&wait, 1, 200) <= 0)
                continue;
            char c = 0;
            const ssize_t got = ::read(m_output, &c, 1);
            if (got <= 0)
                return -1;
            if (c == '\n')
                return std::atoi(line.c_str());
            line.push_back(c);
        }
        return -1;
    }

    void Stop(int signal)
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, signal);
        for (int i = 0; i < 100; ++i)
        {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    pid_t m_pid = -1;
    int m_output = -1;
    int m_port = 0;
};
} // namespace OrvaneTest
