#pragma once

// Bus settings of an adapter, shared by the device model, the algorithms and the
// user interface. Plain integer enumerations in the global namespace.

enum DataDeviceMode {
    DEVICE_MODE_SPI = 0,
    DEVICE_MODE_I2C = 1,
};

// Clock polarity in bit 1, clock phase in bit 0.
enum DataSpiMode {
    SPI_MODE_0 = 0,
    SPI_MODE_1 = 1,
    SPI_MODE_2 = 2,
    SPI_MODE_3 = 3,
};

inline int spiClockPolarity(DataSpiMode mode) { return (static_cast<int>(mode) >> 1) & 1; }
inline int spiClockPhase(DataSpiMode mode) { return static_cast<int>(mode) & 1; }

enum DataBitorder {
    BITORDER_NORMAL = 0,
    BITORDER_REVERSED = 1,
};
