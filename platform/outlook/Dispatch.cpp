/*
 * Presents a calendar store as the late-bound Outlook.Application object model. A caller starts at
 * the application object and walks through namespace, folder and items, each step building a small
 * face object that holds the shared session and an index into the store or a copy of what it
 * shows. The session carries the store, the open explorers and the connected flag; once Quit
 * clears that flag, every invoke on an existing face raises. Two faces of one folder or explorer
 * are thus separate objects over common state. Registration only makes the class known; the store
 * is opened when an application is first created.
 */
#include "platform/outlook/Dispatch.h"

#include <array>

#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/outlook/Items.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace outlook {
namespace {

using com::Args;
using com::CallType;
using com::DispId;

constexpr const char* kProgId = "Outlook.Application";

// The part of an explorer that outlives a single ExplorerFace: the faces of one explorer share it
// by pointer. A negative folder means that none is shown.
struct ExplorerState {
  int folder = -1;
  bool displayed = false;
};

// Shared by all faces of one application. Each holds it through a shared_ptr, so the store stays
// in memory while a program keeps any of the objects, even after Quit.
struct Session {
  explicit Session(std::shared_ptr<Store> s) : store(std::move(s)) {}
  std::shared_ptr<Store> store;
  // Cleared by Quit and not set again; a later application gets a Session of its own.
  bool connected = true;
  // Zero while the application is not in the running object table: before createApplication
  // registers it and after Quit.
  com::RotCookie cookie = 0;
  std::vector<std::shared_ptr<ExplorerState>> explorers;
};

// An Empty variant, for methods without a result. nothing() below is an object variant that holds
// no object, which callers can test with Is Nothing; the two are not interchangeable.
vb::Variant none() { return vb::Variant(); }
vb::Variant nothing() { return vb::Variant::nothing(); }
vb::Variant i32(std::size_t n) { return vb::Variant(static_cast<std::int32_t>(n)); }

[[noreturn]] void notFound() { vb::raise(kObjectNotFound, "The attempted operation failed.  An object could not be found."); }
// Raised for a position outside a collection; the category and navigation collections raise it for
// an unknown name too, whereas FoldersFace answers an unknown name with notFound().
[[noreturn]] void outOfBounds() { vb::raise(kCannotParse, "Array index out of bounds."); }

void checkConnected(const Session& s) {
  if (!s.connected) vb::raise(kDisconnected, "The object invoked has disconnected from its clients.");
}

// Compares as VB does under Option Compare Text, so "calendar" finds "Calendar".
bool sameText(std::string_view a, std::string_view b) { return vb::StrComp(a, b, vb::Compare::Text) == 0; }

// Every object of one application: raises once the application has quit.
class Face : public com::AutomationObject {
 public:
  using AutomationObject::invoke;
  // The check runs ahead of the dispatch, so the handlers that derived faces register need none of
  // their own.
  vb::Variant invoke(DispId id, CallType type, std::span<vb::Variant> args) override {
    checkConnected(*session_);
    return AutomationObject::invoke(id, type, args);
  }

 protected:
  Face(std::string type, std::shared_ptr<Session> session) : AutomationObject(std::move(type)), session_(std::move(session)) {}
  std::shared_ptr<Session> session_;
};

// An index argument: a 1-based number into n things; raises for anything else.
std::size_t indexArg(const vb::Variant& v, std::size_t n) {
  const double d = vb::CDbl(v);
  // The range is tested before the fraction is dropped: with n = 3, 2.7 passes and gives index 1,
  // while 3.2 and 0.9 raise. With n = 0 no number passes.
  if (d < 1 || d > static_cast<double>(n)) outOfBounds();
  return static_cast<std::size_t>(d) - 1;
}

// Declared ahead because the classes refer to each other in a circle: items and folders lead back
// to the namespace, and the namespace leads to folders.
std::shared_ptr<com::Dispatch> namespaceFace(const std::shared_ptr<Session>& s);
std::shared_ptr<com::Dispatch> folderFace(const std::shared_ptr<Session>& s, int folder);

// Items are read in great numbers: their members are a fixed table, not per object.
class ItemFace : public com::Dispatch {
 public:
  // The occurrence is copied, so the item stays the same when its collection is sorted or moves
  // on. The copy still refers to an entry inside items, so a caller must pass the owner of that
  // very entry.
  ItemFace(std::shared_ptr<Session> s, std::shared_ptr<const void> items, const ItemOccurrence& o)
      : session_(std::move(s)), items_(std::move(items)), o_(o) {}
  std::string typeName() const override {
    switch (o_.entry->itemClass) {
      case olTask: return "TaskItem";
      case olJournal: return "JournalItem";
      // Any class other than task and journal shows as an appointment.
      default: return "AppointmentItem";
    }
  }
  // A property's id is the first member id plus its Prop value, and invoke() subtracts it again:
  // the Prop with value 3 travels as kFirstMemberDispId + 3.
  DispId dispIdOf(std::string_view name) const override {
    if (auto p = propertyNamed(name)) return com::kFirstMemberDispId + static_cast<DispId>(*p);
    if (sameText(name, "Session")) return kSession;
    return com::DISPID_UNKNOWN;
  }
  using Dispatch::invoke;
  // Derives from Dispatch rather than Face, so it has to test the connection itself. Arguments are
  // ignored.
  vb::Variant invoke(DispId id, CallType type, std::span<vb::Variant>) override {
    checkConnected(*session_);
    // A property read may arrive as a Get or as a Method call and is answered alike; other call
    // types, such as an assignment, are refused, which keeps items read-only.
    if (type != CallType::Get && type != CallType::Method) vb::raise(vb::err::ObjectDoesntSupport);
    if (id == kSession) return vb::Variant(namespaceFace(session_));
    const DispId p = id - com::kFirstMemberDispId;
    // EntryID has to remain the highest Prop value: a property added after it would be found by
    // dispIdOf() and then refused here.
    if (p < 0 || p > static_cast<DispId>(Prop::EntryID)) vb::raise(vb::err::ObjectDoesntSupport);
    return valueOf(o_, static_cast<Prop>(p));
  }

 private:
  // Has to stay above the whole Prop range. invoke() tests this id first, so a Prop with the value
  // 100 would be answered as Session.
  static constexpr DispId kSession = com::kFirstMemberDispId + 100;
  std::shared_ptr<Session> session_;
  std::shared_ptr<const void> items_;  // what o_ points into
  ItemOccurrence o_;
};

// One view of a folder's items with a cursor for GetFirst and GetNext. next_ is the 1-based
// position the coming GetNext returns, so whatever changes the order or number of items must set
// it back to 1.
class ItemsFace : public Face {
 public:
  ItemsFace(std::shared_ptr<Session> s, Items items) : Face("Items", std::move(s)), items_(std::move(items)) {
    property("Count", [this](Args&) { return vb::Variant(items_.Count()); });
    // The cast drops a fraction, so Item(2.9) reads position 2.
    method("Item", [this](Args& a) { return itemAt(static_cast<std::int64_t>(vb::CDbl(a.required(0)))); }, com::DISPID_VALUE);
    method("Sort", [this](Args& a) {
      items_.Sort(vb::CStr(a.required(0)), a.has(1) && vb::CBool(a[1]));
      // The old position means nothing in the new order, so GetNext starts over at the first item.
      next_ = 1;
      return none();
    });
    property("IncludeRecurrences", [this](Args&) { return vb::Variant(items_.IncludeRecurrences()); },
             [this](Args&, const vb::Variant& v) {
               items_.setIncludeRecurrences(vb::CBool(v));
               next_ = 1;
             });
    // The comma runs the check and then yields Empty. No column list is kept: the call either
    // raises or changes nothing.
    method("SetColumns", [this](Args& a) { return setColumns(vb::CStr(a.required(0))), none(); });
    method("Restrict", [this](Args& a) {
      // The filtered collection has a cursor of its own, starting at 1; the position in this one
      // does not move.
      return vb::Variant(std::make_shared<ItemsFace>(session_, items_.Restrict(vb::CStr(a.required(0)))));
    });
    method("GetFirst", [this](Args&) {
      // After GetFirst the next GetNext gives item 2. On a fresh collection GetNext works without
      // GetFirst and begins at item 1.
      next_ = 2;
      return itemAt(1);
    });
    // The position grows past the end as well, so once a loop has run out, only GetFirst, Sort or
    // setting IncludeRecurrences brings it back.
    method("GetNext", [this](Args&) { return itemAt(next_++); });
    property("Session", [this](Args&) { return vb::Variant(namespaceFace(session_)); });
  }

 private:
  vb::Variant itemAt(std::int64_t i) {
    const ItemOccurrence* o = items_.Item(i);
    // A null from Items becomes Nothing instead of an error, which is how a GetNext loop learns
    // that it is done. owner() goes along so that the entry lives as long as the item does, even
    // if this collection is released first.
    return o ? vb::Variant(std::shared_ptr<com::Dispatch>(std::make_shared<ItemFace>(session_, items_.owner(), *o))) : nothing();
  }
  // As Outlook, the properties it cannot cache are refused. Unlike Outlook, the others stay
  // readable after it, so callers that read more than they asked for still read it all.
  void setColumns(const std::string& list) {
    for (std::string name : vb::SplitToVector(list, ",")) {
      // Trimmed so that a list written as "Start, End" is accepted.
      name = vb::Trim(name);
      const auto p = propertyNamed(name);
      if (!p) vb::raise(kCannotParse, "The property \"" + name + "\" is unknown.");
      if (*p == Prop::Body || *p == Prop::Categories || *p == Prop::Class || *p == Prop::EntryID)
        vb::raise(kCannotParse, "The property \"" + name + "\" cannot be used with SetColumns.");
    }
  }

  Items items_;
  std::int64_t next_ = 1;
};

class FoldersFace : public Face {
 public:
  FoldersFace(std::shared_ptr<Session> s, int parent) : Face("Folders", std::move(s)), parent_(parent) {
    property("Count", [this](Args&) { return i32(children().size()); });
    method("Item", [this](Args& a) { return item(a.required(0)); }, com::DISPID_VALUE);
  }
  // A number is a position among the children, anything else a name, of which the first match
  // wins. It is public because FolderFace answers Folders(x) through it directly.
  vb::Variant item(const vb::Variant& which) {
    const auto& kids = children();
    if (which.isNumber()) return vb::Variant(folderFace(session_, kids[indexArg(which, kids.size())]));
    const std::string name = vb::CStr(which);
    for (int k : kids)
      if (sameText(session_->store->folders()[k].name, name)) return vb::Variant(folderFace(session_, k));
    notFound();
  }

 private:
  // Holds indexes into the store's whole folder list, not positions: with children {4, 7}, Item(2)
  // opens folder 7.
  const std::vector<int>& children() const { return session_->store->folders()[parent_].children; }
  int parent_;
};

class FolderFace : public Face {
 public:
  // folder must be a valid index into the store's list, since info() does not check it; callers
  // with a possibly negative index test it first.
  FolderFace(std::shared_ptr<Session> s, int folder) : Face("MAPIFolder", std::move(s)), folder_(folder) {
    property("Name", [this](Args&) { return vb::Variant(info().name); }, {}, {}, com::DISPID_VALUE);
    property("Items", [this](Args&) {
      // Each read of Items builds a new collection. A Sort or GetNext on folder.Items is lost at
      // the next folder.Items, so callers must keep the collection in a variable.
      Items items(session_->store->items(folder_), info().shared);
      return vb::Variant(std::make_shared<ItemsFace>(session_, std::move(items)));
    });
    method("Folders", [this](Args& a) {
      auto folders = std::make_shared<FoldersFace>(session_, folder_);
      // Folders("x") gives the subfolder at once, Folders alone the collection.
      return a.has(0) ? folders->item(a[0]) : vb::Variant(folders);
    });
    property("Session", [this](Args&) { return vb::Variant(namespaceFace(session_)); });
    // Two backslashes go in front: a relative path of "Calendar" reads as "\\Calendar".
    property("FolderPath", [this](Args&) { return vb::Variant("\\\\" + info().relative); });
    property("DefaultItemType", [](Args&) { return vb::Variant(1); });  // appointments
  }
  int folder() const { return folder_; }

 private:
  const FolderInfo& info() const { return session_->store->folders()[folder_]; }
  int folder_;
};

class RecipientFace : public Face {
 public:
  // Starts unresolved, with an empty Address until Resolve succeeds. GetSharedDefaultFolder does
  // not depend on that: it asks folder() and isOwner() itself.
  RecipientFace(std::shared_ptr<Session> s, std::string name) : Face("Recipient", std::move(s)), name_(std::move(name)) {
    property("Name", [this](Args&) { return vb::Variant(name_); }, {}, {}, com::DISPID_VALUE);
    property("Address", [this](Args&) { return vb::Variant(resolved_ ? address_ : std::string()); });
    property("Resolved", [this](Args&) { return vb::Variant(resolved_); });
    method("Resolve", [this](Args&) {
      resolved_ = folder().has_value() || sameText(name_, session_->store->owner()) || sameText(name_, session_->store->address());
      if (resolved_) {
        // A shared folder takes precedence, so a name that matches both a shared calendar and the
        // store's owner reports the folder's address.
        if (auto f = folder()) address_ = session_->store->folders()[*f].address;
        else address_ = session_->store->address();
      }
      return vb::Variant(resolved_);
    });
  }
  // The shared calendar of this recipient: its owner's folder name or address, in any case.
  std::optional<int> folder() const {
    const auto& folders = session_->store->folders();
    for (int i : session_->store->sharedFolders())
      if (sameText(folders[i].owner, name_) || (!folders[i].address.empty() && sameText(folders[i].address, name_))) return i;
    return std::nullopt;
  }
  bool isOwner() const {
    // Values the store leaves empty are not compared; otherwise a recipient created with an empty
    // name would pass for the owner.
    return (!session_->store->owner().empty() && sameText(name_, session_->store->owner())) ||
           (!session_->store->address().empty() && sameText(name_, session_->store->address()));
  }

 private:
  std::string name_, address_;
  bool resolved_ = false;
};

class CategoryFace : public Face {
 public:
  // Keeps its own copy of the category, so it does not refer into the store's list.
  CategoryFace(std::shared_ptr<Session> s, CategoryInfo c) : Face("Category", std::move(s)), c_(std::move(c)) {
    property("Name", [this](Args&) { return vb::Variant(c_.name); }, {}, {}, com::DISPID_VALUE);
    property("Color", [this](Args&) { return vb::Variant(c_.color); });
  }

 private:
  CategoryInfo c_;
};

class CategoriesFace : public Face {
 public:
  explicit CategoriesFace(std::shared_ptr<Session> s) : Face("Categories", std::move(s)) {
    property("Count", [this](Args&) { return i32(list().size()); });
    method("Item", [this](Args& a) {
      const auto& l = list();
      const vb::Variant& which = a.required(0);
      if (which.isNumber()) return vb::Variant(std::make_shared<CategoryFace>(session_, l[indexArg(which, l.size())]));
      for (const CategoryInfo& c : l)
        if (sameText(c.name, vb::CStr(which))) return vb::Variant(std::make_shared<CategoryFace>(session_, c));
      outOfBounds();
    }, com::DISPID_VALUE);
  }

 private:
  const std::vector<CategoryInfo>& list() const { return session_->store->categories(); }
};

class NameSpaceFace : public Face {
 public:
  explicit NameSpaceFace(std::shared_ptr<Session> s) : Face("NameSpace", std::move(s)) {
    property("Type", [](Args&) { return vb::Variant("MAPI"); });
    method("GetDefaultFolder", [this](Args& a) {
      // The calendar is the one default folder served, and a negative defaultFolder() means the
      // store has none; both cases raise the same error.
      if (vb::CLng(a.required(0)) != olFolderCalendar || session_->store->defaultFolder() < 0) notFound();
      return vb::Variant(folderFace(session_, session_->store->defaultFolder()));
    });
    method("CreateRecipient", [this](Args& a) {
      return vb::Variant(std::make_shared<RecipientFace>(session_, vb::CStr(a.required(0))));
    });
    method("GetSharedDefaultFolder", [this](Args& a) {
      const auto* r = dynamic_cast<const RecipientFace*>(com::objectOf(a.required(0)).get());
      // An object that is not a recipient of this library raises a type mismatch, before the
      // folder type is looked at.
      if (!r) vb::raise(vb::err::TypeMismatch);
      if (vb::CLng(a.required(1)) != olFolderCalendar) notFound();
      // A shared calendar is tried first; the owner's own calendar answers only when no shared one
      // matches the recipient.
      if (auto f = r->folder()) return vb::Variant(folderFace(session_, *f));
      if (r->isOwner() && session_->store->defaultFolder() >= 0) return vb::Variant(folderFace(session_, session_->store->defaultFolder()));
      notFound();
    });
    property("Categories", [this](Args&) { return vb::Variant(std::make_shared<CategoriesFace>(session_)); });
    property("ExchangeMailboxServerName", [this](Args&) { return vb::Variant(session_->store->exchangeServer()); });
    property("CurrentProfileName", [](Args&) { return vb::Variant("Outlook"); });
    property("Session", [this](Args&) { return vb::Variant(namespaceFace(session_)); });
  }
};

class NavigationFolderFace : public Face {
 public:
  NavigationFolderFace(std::shared_ptr<Session> s, int folder, std::string displayName)
      : Face("NavigationFolder", std::move(s)), folder_(folder), displayName_(std::move(displayName)) {
    property("DisplayName", [this](Args&) { return vb::Variant(displayName_); }, {}, {}, com::DISPID_VALUE);
    property("Folder", [this](Args&) { return vb::Variant(folderFace(session_, folder_)); });
  }

 private:
  int folder_;
  std::string displayName_;
};

class NavigationFoldersFace : public Face {
 public:
  NavigationFoldersFace(std::shared_ptr<Session> s, std::size_t group) : Face("NavigationFolders", std::move(s)), group_(group) {
    property("Count", [this](Args&) { return i32(info().folders.size()); });
    method("Item", [this](Args& a) {
      const auto& g = info();
      const std::size_t i = indexArg(a.required(0), g.folders.size());
      // folders and displayNames run in parallel, so the one checked index serves both.
      return vb::Variant(std::make_shared<NavigationFolderFace>(session_, g.folders[i], g.displayNames[i]));
    }, com::DISPID_VALUE);
  }

 private:
  // Looked up by group number at each call, so the face keeps no reference into the store's list.
  const NavigationGroupInfo& info() const { return session_->store->navigation()[group_]; }
  std::size_t group_;
};

class NavigationGroupFace : public Face {
 public:
  NavigationGroupFace(std::shared_ptr<Session> s, std::size_t group) : Face("NavigationGroup", std::move(s)), group_(group) {
    property("Name", [this](Args&) { return vb::Variant(session_->store->navigation()[group_].name); }, {}, {}, com::DISPID_VALUE);
    property("NavigationFolders", [this](Args&) { return vb::Variant(std::make_shared<NavigationFoldersFace>(session_, group_)); });
  }

 private:
  std::size_t group_;
};

class NavigationGroupsFace : public Face {
 public:
  explicit NavigationGroupsFace(std::shared_ptr<Session> s) : Face("NavigationGroups", std::move(s)) {
    property("Count", [this](Args&) { return i32(session_->store->navigation().size()); });
    method("Item", [this](Args& a) {
      const auto& groups = session_->store->navigation();
      const vb::Variant& which = a.required(0);
      // The checked, zero-based index is what the group face stores: Item(1) wraps group 0.
      if (which.isNumber()) return vb::Variant(std::make_shared<NavigationGroupFace>(session_, indexArg(which, groups.size())));
      for (std::size_t i = 0; i < groups.size(); ++i)
        if (sameText(groups[i].name, vb::CStr(which))) return vb::Variant(std::make_shared<NavigationGroupFace>(session_, i));
      outOfBounds();
    }, com::DISPID_VALUE);
  }
};

class NavigationModuleFace : public Face {
 public:
  // No field keeps the calendar flag; each handler captures it by value.
  NavigationModuleFace(std::shared_ptr<Session> s, bool calendar) : Face(calendar ? "CalendarModule" : "MailModule", std::move(s)) {
    property("Class", [calendar](Args&) { return vb::Variant(calendar ? olCalendarModule : olMailModule); });
    property("NavigationModuleType", [calendar](Args&) { return vb::Variant(calendar ? 1 : 0); });
    property("Name", [calendar](Args&) { return vb::Variant(calendar ? "Calendar" : "Mail"); }, {}, {}, com::DISPID_VALUE);
    // The mail module does not have this member at all, so asking it for NavigationGroups fails as
    // for any unknown name.
    if (calendar)
      property("NavigationGroups", [this](Args&) { return vb::Variant(std::make_shared<NavigationGroupsFace>(session_)); });
  }
};

class NavigationModulesFace : public Face {
 public:
  explicit NavigationModulesFace(std::shared_ptr<Session> s) : Face("NavigationModules", std::move(s)) {
    property("Count", [](Args&) { return vb::Variant(2); });
    method("Item", [this](Args& a) {
      const vb::Variant& which = a.required(0);
      bool calendar = false;
      // Position 1 is mail and 2 is calendar, so the zero-based index 1 means calendar.
      if (which.isNumber()) calendar = indexArg(which, 2) == 1;
      else if (sameText(vb::CStr(which), "Calendar")) calendar = true;
      else if (!sameText(vb::CStr(which), "Mail")) outOfBounds();
      return vb::Variant(std::make_shared<NavigationModuleFace>(session_, calendar));
    }, com::DISPID_VALUE);
    method("GetNavigationModule", [this](Args& a) {
      // Takes a module type, not a position: 1 is the calendar here, where Item needs 2. Any other
      // number gives the mail module.
      return vb::Variant(std::make_shared<NavigationModuleFace>(session_, vb::CLng(a.required(0)) == 1));
    });
  }
};

class NavigationPaneFace : public Face {
 public:
  explicit NavigationPaneFace(std::shared_ptr<Session> s) : Face("NavigationPane", std::move(s)) {
    property("Modules", [this](Args&) { return vb::Variant(std::make_shared<NavigationModulesFace>(session_)); });
  }
};

class ExplorerFace : public Face {
 public:
  ExplorerFace(std::shared_ptr<Session> s, std::shared_ptr<ExplorerState> e) : Face("Explorer", std::move(s)), e_(std::move(e)) {
    property("NavigationPane", [this](Args&) { return vb::Variant(std::make_shared<NavigationPaneFace>(session_)); });
    property("CurrentFolder", [this](Args&) { return e_->folder >= 0 ? vb::Variant(folderFace(session_, e_->folder)) : nothing(); });
    property("Caption", [this](Args&) {
      return vb::Variant(e_->folder >= 0 ? session_->store->folders()[e_->folder].name + " - Outlook" : std::string("Outlook"));
    });
    method("Display", [this](Args&) { return e_->displayed = true, none(); });
    method("Close", [this](Args&) {
      auto& list = session_->explorers;
      // Matches by pointer, so exactly this explorer goes, even if another shows the same folder.
      // A second Close finds nothing to remove and does no harm.
      list.erase(std::remove(list.begin(), list.end(), e_), list.end());
      return none();
    });
  }

 private:
  std::shared_ptr<ExplorerState> e_;
};

class ExplorersFace : public Face {
 public:
  explicit ExplorersFace(std::shared_ptr<Session> s) : Face("Explorers", std::move(s)) {
    property("Count", [this](Args&) { return i32(session_->explorers.size()); });
    method("Item", [this](Args& a) {
      const auto& list = session_->explorers;
      return vb::Variant(std::make_shared<ExplorerFace>(session_, list[indexArg(a.required(0), list.size())]));
    }, com::DISPID_VALUE);
    // The new explorer joins the list undisplayed, so ActiveExplorer passes over it until Display
    // is called.
    method("Add", [this](Args& a) {
      const auto* f = dynamic_cast<const FolderFace*>(com::objectOf(a.required(0)).get());
      if (!f) vb::raise(vb::err::TypeMismatch);
      auto e = std::make_shared<ExplorerState>();
      e->folder = f->folder();
      session_->explorers.push_back(e);
      return vb::Variant(std::make_shared<ExplorerFace>(session_, e));
    });
  }
};

class InspectorsFace : public Face {
 public:
  explicit InspectorsFace(std::shared_ptr<Session> s) : Face("Inspectors", std::move(s)) {
    property("Count", [](Args&) { return vb::Variant(0); });
    // The return type is spelled out because the body only raises, and a lambda without a return
    // statement would be deduced as void.
    method("Item", [](Args&) -> vb::Variant { outOfBounds(); }, com::DISPID_VALUE);
  }
};

class ApplicationFace : public Face {
 public:
  explicit ApplicationFace(std::shared_ptr<Session> s) : Face("Application", std::move(s)) {
    property("Name", [](Args&) { return vb::Variant("Outlook"); }, {}, {}, com::DISPID_VALUE);
    property("Version", [this](Args&) { return vb::Variant(session_->store->version()); });
    method("GetNamespace", [this](Args& a) {
      if (!sameText(vb::CStr(a.required(0)), "MAPI")) vb::raise(vb::err::InvalidProcedureCall);
      return vb::Variant(namespaceFace(session_));
    });
    property("Session", [this](Args&) { return vb::Variant(namespaceFace(session_)); });
    property("Explorers", [this](Args&) { return vb::Variant(std::make_shared<ExplorersFace>(session_)); });
    property("Inspectors", [this](Args&) { return vb::Variant(std::make_shared<InspectorsFace>(session_)); });
    method("ActiveExplorer", [this](Args&) {
      // The first displayed explorer in the order of adding counts as active, not the one
      // displayed last.
      for (const auto& e : session_->explorers)
        if (e->displayed) return vb::Variant(std::make_shared<ExplorerFace>(session_, e));
      return nothing();
    });
    method("ActiveInspector", [](Args&) { return nothing(); });
    method("Quit", [this](Args&) {
      // Ends this instance only: there is no Outlook process to end.
      session_->connected = false;
      session_->explorers.clear();
      // The cookie is zeroed as it is handed over, so the entry is revoked once. With the entry
      // gone, createApplication no longer finds this instance and builds a new one.
      if (session_->cookie) com::RevokeActiveObject(std::exchange(session_->cookie, 0));
      return none();
    });
  }
};

std::shared_ptr<com::Dispatch> namespaceFace(const std::shared_ptr<Session>& s) { return std::make_shared<NameSpaceFace>(s); }
std::shared_ptr<com::Dispatch> folderFace(const std::shared_ptr<Session>& s, int folder) {
  return std::make_shared<FolderFace>(s, folder);
}

// Gives the running instance if there is one, so several creations share one session and its
// explorers; the store is located and loaded only for the first.
std::shared_ptr<com::Dispatch> createApplication() {
  if (auto running = com::GetActiveObject(kProgId)) return running;
  const auto root = Store::locateRoot();
  if (!root) throw std::runtime_error("no Outlook profile: the calendar store does not exist");
  auto session = std::make_shared<Session>(std::make_shared<Store>(*root));
  auto app = std::make_shared<ApplicationFace>(session);
  // Registered last, when the application is complete, and the cookie is kept in the session
  // because Quit needs it to withdraw the entry.
  session->cookie = com::RegisterActiveObject(app, kProgId);
  return app;
}

}  // namespace

// Hands over the class with its factory; no session exists until a program asks for the
// application.
void registerOutlookApplicationClass() {
  const com::CoClass app{"Application", kProgId, "{0006F03A-0000-0000-C000-000000000046}", createApplication};
  // The registry names the program (LocalServer32); this library serves its class in process.
  com::loadLibrary(std::make_shared<com::ServerLibrary>("OUTLOOK.EXE", std::vector<com::CoClass>{app}));
}

}  // namespace outlook
