// The stand-ins declare their exports themselves and never see the program's
// binding. Each binding wrapper has the type of the export it calls, so here
// every declaration of a stand-in is held against its wrapper: a type that
// differs fails the build. Records aside: the stand-ins take them as bytes.

#include <type_traits>

#include "model/device/LibraryLoader.h"
#include "model/device/TamselLibrary.h"
#include "model/device/VelkinLibrary.h"
#include "sim/tamsel/TamselExports.h"
#include "sim/velkin/VelkinExports.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using namespace orvanta::kestrane::gui::model::device::_;

// A type of the binding as the stand-ins spell it.
template <typename T>
struct AsDeclared {
    using type = T;
};
template <>
struct AsDeclared<VkOpenInfo*> {
    using type = void*;
};
template <>
struct AsDeclared<VkVersion*> {
    using type = void*;
};
template <>
struct AsDeclared<TqOpenInfo*> {
    using type = void*;
};
template <>
struct AsDeclared<TqVersion*> {
    using type = void*;
};
template <typename Result, typename... Args>
struct AsDeclared<Result(Args...)> {
    using type = typename AsDeclared<Result>::type(typename AsDeclared<Args>::type...);
};

#define SAME_AS_BINDING(wrapper)                                                                                       \
    static_assert(std::is_same_v<AsDeclared<decltype(wrapper)>::type, decltype(::c_##wrapper)>,                        \
                  "the stand-in declares c_" #wrapper " otherwise than the binding calls it")

static_assert(std::is_same_v<VersionExport, decltype(::c_version)>,
              "the stand-ins declare c_version otherwise than the binding calls it");

SAME_AS_BINDING(vk_find_devices);
SAME_AS_BINDING(vk_find_devices_ext);
SAME_AS_BINDING(vk_open_ext);
SAME_AS_BINDING(vk_close);
SAME_AS_BINDING(vk_unique_id);
SAME_AS_BINDING(vk_status_string);
SAME_AS_BINDING(vk_version);
SAME_AS_BINDING(vk_configure);
SAME_AS_BINDING(vk_target_power);
SAME_AS_BINDING(vk_sleep_ms);
SAME_AS_BINDING(vk_i2c_bitrate);
SAME_AS_BINDING(vk_spi_bitrate);
SAME_AS_BINDING(vk_spi_configure);
SAME_AS_BINDING(vk_spi_master_ss_polarity);
SAME_AS_BINDING(vk_spi_write);
SAME_AS_BINDING(vk_i2c_write_ext);
SAME_AS_BINDING(vk_i2c_read_ext);
SAME_AS_BINDING(vk_i2c_pullup);

SAME_AS_BINDING(tq_find_devices);
SAME_AS_BINDING(tq_find_devices_ext);
SAME_AS_BINDING(tq_open_ext);
SAME_AS_BINDING(tq_close);
SAME_AS_BINDING(tq_unique_id);
SAME_AS_BINDING(tq_status_string);
SAME_AS_BINDING(tq_version);
SAME_AS_BINDING(tq_sleep_ms);
SAME_AS_BINDING(tq_target_power);
SAME_AS_BINDING(tq_host_ifce_speed);
SAME_AS_BINDING(tq_spi_bitrate);
SAME_AS_BINDING(tq_spi_configure);
SAME_AS_BINDING(tq_spi_queue_clear);
SAME_AS_BINDING(tq_spi_queue_oe);
SAME_AS_BINDING(tq_spi_queue_ss);
SAME_AS_BINDING(tq_spi_queue_array);
SAME_AS_BINDING(tq_spi_queue_delay_ns);
SAME_AS_BINDING(tq_spi_batch_length);
SAME_AS_BINDING(tq_spi_batch_shift);

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
