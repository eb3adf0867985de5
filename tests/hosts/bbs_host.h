// A node of a BBS that runs on Linux, starting the door as such packages
// do: on its standard input and output (a pseudo-terminal the BBS relays to
// the caller), with the caller's socket handed over as an open descriptor,
// or with a port of its own for the door to connect back to. The door runs
// under a shell that records the terminal's modes before and after it and
// the door's process id, so that a test can send the BBS's hang-up signals
// and see that the terminal is given back as it was.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/door_node.h"
#include "tests/hosts/telnet_client.h"

class BbsHost : public DoorNode {
protected:
    ~BbsHost() override;

    // Starts the door ("/P" with the drop directory, then the parameters)
    // under the recording shell; its console is `sysop`.
    void start_bbs_door(const std::vector<std::string>& parameters);
    // The same, as a BBS that gives the door no terminal of its own: the
    // door runs in a session of its own, with no controlling terminal, its
    // standard input and output still on `sysop`'s pseudo-terminal.
    void start_headless_bbs_door(const std::vector<std::string>& parameters);
    // A socket pair: the door's end stays open across exec (its number
    // returned), the caller's end becomes `client`.
    int hand_over_socket(bool telnet);
    // A listener on the loopback interface; answers its port.
    int listen_for_door();
    // True once the door has connected to the listener.
    bool wait_for_door_to_connect(int timeout_ms);
    // Accepts the door's connection and makes it `client`.
    void accept_door(bool telnet);
    // Closes the listener: the port is one no one listens on.
    void stop_listening();

    // DOOR32.SYS with the comm type and the handle line.
    void write_door32_sys(std::string_view comm_type, std::string_view handle);

    // The door's process id (-1 when the shell never wrote it); a test that
    // runs the door again removes "door.pid" first.
    pid_t door_pid();
    // Sends a signal to the door's process.
    void signal_door(int signal_number);
    // The terminal's modes as stty printed them before and after the door.
    std::string terminal_modes_before() const;
    std::string terminal_modes_after() const;

    std::unique_ptr<TelnetClient> client;

private:
    void start_under_shell(const std::string& script, const std::vector<std::string>& parameters);

    int door_end_ = -1;
    int listener_ = -1;
};
