// A host line driven by the test: what the UART or the FOSSIL sends is kept
// in `sent`, input arrives when the test says so, and carrier and CTS are
// the test's to set. Shared by the platform and comm tests.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_line.h"

class ScriptedLine final : public HostLine {
public:
    void send(std::uint8_t byte) override
    {
        if (carrier_on)
            sent.push_back(static_cast<char>(byte));
    }
    void flush() override { ++flushes; }
    void purge_output() override { ++output_purges; }
    std::uint8_t take_input() override
    {
        std::uint8_t byte = input.front();
        input.pop_front();
        show_input_waiting(!input.empty());
        return byte;
    }
    void purge_input() override
    {
        input.clear();
        show_input_waiting(false);
    }
    void set_rate(std::uint32_t bits_per_second) override { rates.push_back(bits_per_second); }

    // The caller types.
    void arrive(std::string_view bytes)
    {
        input.insert(input.end(), bytes.begin(), bytes.end());
        show_input_waiting(!input.empty());
        notify();
    }
    void set_carrier(bool on)
    {
        carrier_on = on;
        show_carrier(on);
        notify();
    }
    void set_cts(bool on)
    {
        cts_on = on;
        show_clear_to_send(on);
        notify();
    }

    std::string sent;
    std::deque<std::uint8_t> input;
    std::vector<std::uint32_t> rates;
    bool carrier_on = true;
    bool cts_on = true;
    int flushes = 0;
    int output_purges = 0;
};
