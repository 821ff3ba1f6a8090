// weather/connection_events.h: the events a weather connection reports to its owner.
#pragma once

#include <array>

#include "settings/envfile/env_layout.h"

enum class ConnectionEvent : int {
    HeaderAccepted = 0,    // status 200 and a usable Content-Length
    Finished = 1,          // the whole announced body arrived and was handled
    EndOfData = 8,         // follows WeatherComplete
    HeaderRejected = 9,    // no usable Content-Length; TransferFailed follows
    BodyError = 10,        // the body broke the reply grammar; TransferFailed follows
    TransferFailed = 12,   // after a rejected status line, HeaderRejected, BodyError, early close
    ReplyTimeout = 13,     // no accepted reply header within the reply time
    WeatherComplete = 14,  // the eight day records, then EndOfData and Finished
};

using WeatherDays = std::array<EnvWeatherDay, kEnvWeatherDays>;

// Receives a connection's events on the user-interface thread. DAYS is set for WeatherComplete
// only and is valid during the call.
class ConnectionOwner {
public:
    virtual void OnConnectionEvent(ConnectionEvent event, const WeatherDays* days) = 0;

protected:
    ~ConnectionOwner() = default;
};
