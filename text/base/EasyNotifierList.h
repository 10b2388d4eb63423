// A list of observer methods that are all called in turn: an edit source's attached views, a parser's
// attached sources.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// An observer that must hear when an object it points at is being destroyed, so that it drops the pointer.
class TEasyRemovalObserver {
public:
  virtual void Notification(const void* removed) = 0;

protected:
  ~TEasyRemovalObserver() = default;
};

// Each entry is known by (object, tag): the observer and which of its methods, since function objects
// cannot be compared. A method is registered at most once; registering it again moves it to the end.
// An object is keyed by its address as registered, so register and remove through the same pointer type.
//
// Callbacks may add and remove entries while the list is walked: a removed entry is not called any more,
// an added one is first called by the next walk.
template <class... Args>
class TEasyNotifierList {
public:
  using TMethod = std::function<void(Args...)>;

  TEasyNotifierList() = default;
  TEasyNotifierList(const TEasyNotifierList&) = delete;
  TEasyNotifierList& operator=(const TEasyNotifierList&) = delete;

  // When T is a TEasyRemovalObserver, NotifyRemove reaches it.
  template <class T>
  void AddNotifier(T* object, TMethod method, int tag = 0) {
    RemoveNotifier(object, tag);
    auto entry = std::make_unique<Entry>();
    entry->Object = object;
    entry->Tag = tag;
    entry->Method = std::move(method);
    if constexpr (std::is_base_of_v<TEasyRemovalObserver, T>)
      entry->RemovalObserver = object;
    FEntries.push_back(std::move(entry));
  }
  template <class T>
  void AddNotifier(T* object, void (T::*method)(Args...), int tag = 0) {
    AddNotifier(object, TMethod([object, method](Args... args) { (object->*method)(args...); }), tag);
  }

  // Removes the entry (object, tag); nothing when there is none.
  void RemoveNotifier(const void* object, int tag = 0) {
    const auto it = std::find_if(FEntries.begin(), FEntries.end(), [&](const std::unique_ptr<Entry>& e) {
      return !e->Removed && e->Object == object && e->Tag == tag;
    });
    if (it == FEntries.end())
      return;
    if (FWalkDepth > 0) {
      (*it)->Removed = true; // the walk still holds the entry; it goes when the walk ends
      FHasRemoved = true;
    } else {
      FEntries.erase(it);
    }
  }

  bool Contains(const void* object, int tag = 0) const {
    return std::any_of(FEntries.begin(), FEntries.end(), [&](const std::unique_ptr<Entry>& e) {
      return !e->Removed && e->Object == object && e->Tag == tag;
    });
  }
  int Count() const {
    return static_cast<int>(std::count_if(FEntries.begin(), FEntries.end(),
                                          [](const std::unique_ptr<Entry>& e) { return !e->Removed; }));
  }

  // Calls every entry, first registered first.
  void Notify(Args... args) {
    WalkGuard guard(*this);
    const std::size_t end = FEntries.size();
    for (std::size_t i = 0; i < end; ++i) {
      Entry& entry = *FEntries[i]; // entries stay put while the vector grows
      if (!entry.Removed && entry.Method)
        entry.Method(args...);
    }
  }

  // Tells every observer that is a TEasyRemovalObserver that removed is going away, last registered first.
  void NotifyRemove(const void* removed) {
    WalkGuard guard(*this);
    for (std::size_t i = FEntries.size(); i-- > 0;) {
      Entry& entry = *FEntries[i];
      if (!entry.Removed && entry.RemovalObserver)
        entry.RemovalObserver->Notification(removed);
    }
  }

private:
  struct Entry {
    const void* Object = nullptr;
    int Tag = 0;
    TMethod Method;
    TEasyRemovalObserver* RemovalObserver = nullptr;
    bool Removed = false;
  };

  // Entries removed during a walk are erased when the outermost walk ends.
  class WalkGuard {
  public:
    explicit WalkGuard(TEasyNotifierList& list) : FList(list) { ++FList.FWalkDepth; }
    ~WalkGuard() {
      if (--FList.FWalkDepth == 0 && FList.FHasRemoved) {
        std::erase_if(FList.FEntries, [](const std::unique_ptr<Entry>& e) { return e->Removed; });
        FList.FHasRemoved = false;
      }
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

  private:
    TEasyNotifierList& FList;
  };

  std::vector<std::unique_ptr<Entry>> FEntries;
  int FWalkDepth = 0;
  bool FHasRemoved = false;
};
