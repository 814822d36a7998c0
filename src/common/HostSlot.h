#pragma once

// How a lower library reaches the program above it.
//
// A library declares what it needs from above as a small interface I with a
// slot: `static THostSlot<I> &Slot();`, defined next to a neutral host that
// answers what a program with nothing installed should (no project, the
// French default texts, empty options, nothing found, ...). Its accessor
// returns `I::Slot().Get()`: a reference, never null, to the installed host
// or else to the neutral one, so callers never check for a missing host.
//
// The upper library installs its host, and a test its fake, with
// TScopedHost<I> for as long as the scoped object lives. The texts, the user
// prompts and the clock, which every library needs, are such slots in
// `common` (AppTexts.h, UserPrompts.h, Clock.h); what a library needs for its
// own domain stays a small interface of that library.
//
// Slots are installed and read on the main thread.

template <class I> class TScopedHost;

template <class I> class THostSlot
{
  public:
    // The neutral host must outlive the slot.
    explicit THostSlot(I &neutral) : FNeutral(neutral) {}
    THostSlot(const THostSlot &) = delete;
    THostSlot &operator=(const THostSlot &) = delete;

    // The host installed last and still installed, else the neutral one.
    I &Get() const { return FTop ? FTop->FHost : FNeutral; }
    // What answers while nothing is installed; a test that must run without
    // the host its fixture installed installs this one.
    I &Neutral() const { return FNeutral; }

  private:
    friend class TScopedHost<I>;
    I &FNeutral;
    TScopedHost<I> *FTop = nullptr;
};

// The slot of I with a neutral host of class TNeutral, both made on first
// use; for the definition of I::Slot().
template <class I, class TNeutral> THostSlot<I> &StaticHostSlot()
{
    static TNeutral neutral;
    static THostSlot<I> slot(neutral);
    return slot;
}

// Installs a host (not owned) in the slot of I for the lifetime of this
// object. The destructor puts the previous host back only when the slot
// still holds this one. Installs made meanwhile stay in place; when one of
// them ends later, the slot falls back past every install that has already
// ended, so it never points at a host that is gone, whatever the order in
// which the scoped objects end.
template <class I> class TScopedHost
{
  public:
    // A temporary would end at once: the install must be a named object.
    [[nodiscard]] explicit TScopedHost(I &host) : TScopedHost(I::Slot(), host) {}
    [[nodiscard]] TScopedHost(THostSlot<I> &slot, I &host) : FSlot(slot), FHost(host), FBelow(slot.FTop)
    {
        slot.FTop = this;
    }
    ~TScopedHost()
    {
        // The installs form a chain from the latest down to the first:
        // this one leaves it wherever it stands.
        for (TScopedHost **link = &FSlot.FTop; *link; link = &(*link)->FBelow)
            if (*link == this) {
                *link = FBelow;
                return;
            }
    }
    TScopedHost(const TScopedHost &) = delete;
    TScopedHost &operator=(const TScopedHost &) = delete;

  private:
    friend class THostSlot<I>;
    THostSlot<I> &FSlot;
    I &FHost;
    TScopedHost *FBelow;
};
