#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace zarn {

// A notice that a subsystem raises for the layers above it: any number of
// subscribers, called in the order they subscribed. The subsystem that raises
// it does not know who listens; the program wires the subscribers in one place.
template <typename... Args>
class EventList {
public:
    using Handler = std::function<void(Args...)>;

    void subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
    void raise(Args... args) const {
        for (const Handler& handler : handlers_) handler(args...);
    }
    bool empty() const { return handlers_.empty(); }

private:
    std::vector<Handler> handlers_;
};

}  // namespace zarn
