#pragma once
// The two ways the model tells code that something happened.
//
// Event: one handler, as a form's code has one procedure per control event. A handler may take the
// control's Index first (as the procedures of a control array do) or leave it out. Members of a
// control array share their handlers: Load copies them.
//
// Signal: any number of listeners, each held by a Connection that ends the subscription when it is
// destroyed (a font's change notification, which a control and its host both watch).
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace forms {

template <class... Args>
class Event {
 public:
  Event() = default;

  template <class F>
    requires std::invocable<F&, int, Args...>
  Event& operator=(F f) {
    handler_ = std::move(f);
    return *this;
  }

  template <class F>
    requires(!std::invocable<F&, int, Args...> && std::invocable<F&, Args...>)
  Event& operator=(F f) {
    handler_ = [f = std::move(f)](int, Args... args) mutable { f(std::forward<Args>(args)...); };
    return *this;
  }

  Event& operator=(std::nullptr_t) {
    handler_ = nullptr;
    return *this;
  }

  explicit operator bool() const noexcept { return static_cast<bool>(handler_); }

  // Runs the handler, if any, with the raiser's Index (-1 outside a control array). The handler is
  // copied first, so that it may replace or clear itself while it runs.
  void raise(int index, Args... args) const {
    if (!handler_) return;
    auto handler = handler_;
    handler(index, std::forward<Args>(args)...);
  }
  void operator()(Args... args) const { raise(-1, std::forward<Args>(args)...); }

 private:
  std::function<void(int, Args...)> handler_;
};

// Ends a Signal subscription when destroyed or reset; outliving the signal is harmless.
class Connection {
 public:
  Connection() = default;
  explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
  Connection(Connection&& o) noexcept : disconnect_(std::exchange(o.disconnect_, nullptr)) {}
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      reset();
      disconnect_ = std::exchange(o.disconnect_, nullptr);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { reset(); }

  void reset() {
    if (auto d = std::exchange(disconnect_, nullptr)) d();
  }
  bool connected() const noexcept { return static_cast<bool>(disconnect_); }

 private:
  std::function<void()> disconnect_;
};

template <class... Args>
class Signal {
 public:
  Signal() = default;
  // A copy starts without listeners: subscriptions belong to one object.
  Signal(const Signal&) {}
  Signal& operator=(const Signal&) { return *this; }

  [[nodiscard]] Connection connect(std::function<void(Args...)> f) {
    const std::size_t id = ++slots_->nextId;
    slots_->entries.push_back({id, std::make_shared<std::function<void(Args...)>>(std::move(f))});
    std::weak_ptr<Slots> weak = slots_;
    return Connection([weak, id] {
      if (auto s = weak.lock()) std::erase_if(s->entries, [id](const Entry& e) { return e.id == id; });
    });
  }

  // Listeners connected while emitting are not called this time; disconnected ones no longer are.
  void emit(Args... args) const {
    const auto snapshot = slots_->entries;
    for (const auto& e : snapshot) {
      const bool stillConnected = std::any_of(slots_->entries.begin(), slots_->entries.end(),
                                              [&](const Entry& x) { return x.id == e.id; });
      if (stillConnected) (*e.fn)(args...);
    }
  }

  std::size_t listenerCount() const noexcept { return slots_->entries.size(); }

 private:
  struct Entry {
    std::size_t id;
    std::shared_ptr<std::function<void(Args...)>> fn;
  };
  struct Slots {
    std::size_t nextId = 0;
    std::vector<Entry> entries;
  };
  std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

}  // namespace forms
