#include "platform/com/Events.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <stdexcept>


namespace com {

struct EventSource::State {
  mutable std::mutex mutex;
  std::vector<std::shared_ptr<Connection::Entry>> entries;
};

struct Connection::Entry {
  EventHandler handler;
  std::weak_ptr<EventSource::State> source;
  bool active = true;  // under the source's mutex
};

Connection::Connection(Connection&& other) noexcept : entry_(std::move(other.entry_)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    disconnect();
    entry_ = std::move(other.entry_);
  }
  return *this;
}

void Connection::disconnect() {
  if (!entry_) return;
  if (auto state = entry_->source.lock()) {
    std::lock_guard lock(state->mutex);
    entry_->active = false;
    std::erase(state->entries, entry_);
  }
  entry_.reset();
}

bool Connection::connected() const {
  if (!entry_) return false;
  const auto state = entry_->source.lock();
  if (!state) return false;
  std::lock_guard lock(state->mutex);
  return entry_->active;
}

EventSource::EventSource(std::vector<std::string> eventNames)
    : names_(std::move(eventNames)), state_(std::make_shared<State>()) {}

EventSource::~EventSource() {
  std::lock_guard lock(state_->mutex);
  for (auto& e : state_->entries) e->active = false;
}

Connection EventSource::advise(EventHandler handler) {
  auto entry = std::make_shared<Connection::Entry>();
  entry->handler = std::move(handler);
  entry->source = state_;
  std::lock_guard lock(state_->mutex);
  state_->entries.push_back(entry);
  return Connection(std::move(entry));
}

Connection EventSource::advise(const std::shared_ptr<Dispatch>& sink) {
  std::weak_ptr<Dispatch> weak = sink;
  return advise([weak](DispId, std::string_view name, std::span<vb::Variant> args) {
    const auto target = weak.lock();
    if (!target) return;
    const DispId id = target->dispIdOf(name);
    if (id != DISPID_UNKNOWN) target->invoke(id, CallType::Method, args);
  });
}

DispId EventSource::dispIdOf(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::string& n = names_[i];
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return static_cast<DispId>(i + 1);
  }
  return DISPID_UNKNOWN;
}

void EventSource::raise(std::string_view name, std::span<vb::Variant> args) {
  const DispId id = dispIdOf(name);
  if (id == DISPID_UNKNOWN) throw std::logic_error("no such event: " + std::string(name));
  std::vector<std::shared_ptr<Connection::Entry>> entries;
  {
    std::lock_guard lock(state_->mutex);
    entries = state_->entries;
  }
  const std::string& declared = names_[static_cast<std::size_t>(id - 1)];
  for (const auto& e : entries) {
    {
      std::lock_guard lock(state_->mutex);
      if (!e->active) continue;
    }
    e->handler(id, declared, args);
  }
}

void EventSource::raise(std::string_view name, std::vector<vb::Variant>&& args) {
  raise(name, std::span<vb::Variant>(args));
}

std::size_t EventSource::connectionCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->entries.size();
}

}  // namespace com
