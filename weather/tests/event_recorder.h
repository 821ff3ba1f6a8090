// weather/tests/event_recorder.h: a connection owner for tests that keeps the events and days.
#pragma once

#include <optional>
#include <vector>

#include "weather/connection_events.h"

class EventRecorder : public ConnectionOwner {
public:
    void OnConnectionEvent(ConnectionEvent event, const WeatherDays* eventDays) override
    {
        events.push_back(static_cast<int>(event));
        if (eventDays)
            days = *eventDays;
    }

    std::vector<int> events;
    std::optional<WeatherDays> days;
};
