#pragma once
// Connection points: an object that raises events keeps an EventSource with the events of its
// outgoing interface in their fixed order (dispatch ids 1, 2, ... in that order). Sinks subscribe with
// a handler or a late-bound object and stay subscribed while they hold the Connection.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"

namespace com {

// One event: its dispatch id, its name and its arguments, by reference (a sink may write into them,
// as into a Cancel argument, and the raiser reads them back).
using EventHandler = std::function<void(DispId id, std::string_view name, std::span<vb::Variant> args)>;

class Connection {
 public:
  Connection() = default;
  ~Connection() { disconnect(); }
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void disconnect();  // Unadvise; harmless when already disconnected or the source is gone
  bool connected() const;

 private:
  friend class EventSource;
  struct Entry;
  explicit Connection(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
  std::shared_ptr<Entry> entry_;
};

class EventSource {
 public:
  explicit EventSource(std::vector<std::string> eventNames);
  ~EventSource();
  EventSource(const EventSource&) = delete;
  EventSource& operator=(const EventSource&) = delete;

  // Advise with a handler.
  [[nodiscard]] Connection advise(EventHandler handler);
  // Advise with a late-bound sink: each event is called on it by name as a method, and events it has
  // no member for are passed over. The source does not keep the sink alive.
  [[nodiscard]] Connection advise(const std::shared_ptr<Dispatch>& sink);

  // Raises an event: the sinks connected when it starts get it, in the order they connected; a sink
  // that disconnects meanwhile gets no more. An error in a sink reaches the raiser, as in VB.
  // An event name the interface does not have is a programming error (std::logic_error).
  void raise(std::string_view name, std::span<vb::Variant> args);
  void raise(std::string_view name, std::vector<vb::Variant>&& args = {});

  DispId dispIdOf(std::string_view name) const;  // DISPID_UNKNOWN when not an event of this source
  const std::vector<std::string>& eventNames() const { return names_; }
  std::size_t connectionCount() const;

 private:
  friend class Connection;
  struct State;
  std::vector<std::string> names_;
  std::shared_ptr<State> state_;
};

}  // namespace com
