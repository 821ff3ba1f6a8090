// tools/noonlit-weather/weather_server.h: a weather server on 127.0.0.1 for the emulator and the
// tests. Every request read up to its blank line is answered with "HTTP/1.1 200 OK", a
// Content-Length and the body, and the connection is closed. Uses the host's sockets.
#pragma once

#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>

class WeatherServer {
public:
    // Listens on 127.0.0.1:PORT (0: the system chooses); Listening() tells whether it worked.
    WeatherServer(int port, std::string body);
    ~WeatherServer();
    WeatherServer(const WeatherServer&) = delete;
    WeatherServer& operator=(const WeatherServer&) = delete;

    bool Listening() const { return m_listener >= 0; }
    int Port() const { return m_port; }
    // Serves until Stop() or, with ONCE, after one reply; logs each request line to LOG.
    void Serve(bool once, std::ostream& log);
    void Stop() { m_stop = true; }

private:
    void Answer(int fd, std::ostream& log);

    std::string m_body;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
};
