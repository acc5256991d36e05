#pragma once

#include <boost/signals2/last_value.hpp>
#include <boost/signals2/signal.hpp>

namespace orvanta::kestrane::gui::data {

// Every signal of the program: thread-safe emission (Signals2's own mutex) and a
// last-value combiner, so a signal with a result returns its one slot's value.
template <typename Signature>
struct SignalOf;

template <typename R, typename... Args>
struct SignalOf<R(Args...)> {
    using type = boost::signals2::signal<R(Args...), boost::signals2::last_value<R>>;
};

template <typename Signature>
using Signal = typename SignalOf<Signature>::type;

}  // namespace orvanta::kestrane::gui::data
