#pragma once

// The main frame's command flags that the windowing user interface sets and
// clears (the frame enables its commands from them).
enum CommandFlag : unsigned short {
    COMMAND_FLAG_BUSY = 0x0001,
    COMMAND_FLAG_ADAPTERS = 0x0002,
    COMMAND_FLAG_ADAPTER_READY = 0x0004,
    COMMAND_FLAG_DATA = 0x0008,
    COMMAND_FLAG_TARGET = 0x0010,
    COMMAND_FLAG_SLAVE_ADDRESS = 0x0020,
    COMMAND_FLAG_ERASE_BEFORE_WRITE = 0x0040,
    COMMAND_FLAG_LOG = 0x0080,
};
