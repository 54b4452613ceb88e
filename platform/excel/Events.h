#pragma once
// The events of the application and of its worksheets, with typed handlers. They are raised only
// while the application's EnableEvents is on; a handler that sets its cancel flag stops the action.
// Order as in Excel: the worksheet's own event first, then the application's.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"

namespace excel {

class Workbook;

// Ends a handler's subscription when dropped (or on disconnect).
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
  ~Subscription() { disconnect(); }
  Subscription(Subscription&& other) noexcept : disconnect_(std::exchange(other.disconnect_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      disconnect();
      disconnect_ = std::exchange(other.disconnect_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  void disconnect() {
    if (auto d = std::exchange(disconnect_, {})) d();
  }

 private:
  std::function<void()> disconnect_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  [[nodiscard]] Subscription connect(Handler handler) {
    const int id = ++lastId_;
    handlers_->push_back({id, std::move(handler)});
    std::weak_ptr<List> list = handlers_;
    return Subscription([list, id] {
      if (auto l = list.lock()) std::erase_if(*l, [id](const auto& h) { return h.first == id; });
    });
  }
  // The handlers connected when it starts, in the order they connected; one that disconnects
  // meanwhile is still called this time, as a sink of a COM event is.
  void raise(Args... args) const {
    const List snapshot = *handlers_;
    for (const auto& h : snapshot) h.second(args...);
  }
  bool empty() const { return handlers_->empty(); }

 private:
  using List = std::vector<std::pair<int, Handler>>;
  std::shared_ptr<List> handlers_ = std::make_shared<List>();
  int lastId_ = 0;
};

struct WorksheetEvents {
  Event<Range> SelectionChange;
  Event<Range> Change;
  Event<Range, bool&> BeforeDoubleClick;
  Event<Range, bool&> BeforeRightClick;
  Event<> Activate;
  Event<> Deactivate;
};

struct ApplicationEvents {
  Event<Worksheet, Range> SheetSelectionChange;
  Event<Worksheet, Range> SheetChange;
  Event<Worksheet, Range, bool&> SheetBeforeDoubleClick;
  Event<Worksheet, Range, bool&> SheetBeforeRightClick;
  Event<Workbook&, bool&> WorkbookBeforeClose;
};

// What the person at the keyboard does, for the host program and tests. Each returns true when a
// handler cancelled the action (Excel then skips its own response: editing the cell, the menu).
bool userDoubleClick(const Range& target);
bool userRightClick(const Range& target);

namespace detail {
struct SheetData;
struct WorkbookData;
// The model's notifications. Each does nothing while EnableEvents is off.
void notifyChange(SheetData& sheet, const std::vector<RangeRef>& areas);
void notifySelectionChange(const Range& selection);
void notifySheetActivation(const std::shared_ptr<SheetData>& from, const std::shared_ptr<SheetData>& to);
// True when a handler cancelled the close.
bool notifyBeforeClose(WorkbookData& book);
}  // namespace detail

}  // namespace excel
